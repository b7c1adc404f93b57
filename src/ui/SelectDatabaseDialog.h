// "Select Database file": pick a file, and the dialog finds the database header in it, tells the
// generation, the text encoding and the page size, and leaves them in the application's selection.
#pragma once

#include <QDialog>

#include "app/AppState.h"
#include "app/UiHost.h"

class QLineEdit;
class QRadioButton;

class SelectDatabaseDialog : public QDialog {
  Q_OBJECT
 public:
  SelectDatabaseDialog(AppState& app, UiHost& ui, QWidget* parent = nullptr);
  // The browse steps after the file dialog, for a chosen path.
  void Browse(const QString& path);

  QLineEdit* m_path;
  QLineEdit* m_pageSize;
  QRadioButton *m_v2, *m_v3, *m_utf8, *m_utf16;

 private:
  void OnBrowse();
  void OnOk();
  AppState& m_app;
  UiHost& m_ui;
};
