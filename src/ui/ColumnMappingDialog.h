// "Column Mapping": the selected table's columns with their types, a new type chosen per column
// from the list, and "Save Changes" to rebuild the generated statement the Access destination runs.
#pragma once

#include <QDialog>

#include "app/ColumnMapping.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class ColumnMappingDialog : public QDialog {
  Q_OBJECT
 public:
  ColumnMappingDialog(MainFrameModel& frame, TreeItem selected, QWidget* parent = nullptr);
  void SelectRow(int row);

  ColumnMapping m_mapping;
  QLineEdit* m_table;
  QTreeWidget* m_list;
  QLabel* m_columnLabel;
  QComboBox* m_types;
  QPushButton *m_change, *m_save;

 private:
  void OnChange();
  int m_row = -1;
};
