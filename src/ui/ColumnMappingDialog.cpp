/*
 * Lists the columns of the table chosen in the object tree, each with its found type and its
 * mapped type, and lets the user remap one column at a time. The constructor wires every signal
 * and then loads the ColumnMapping for the selected item. Clicking a row calls SelectRow, which
 * stores the row and enables "Change Column type". OnChange asks the mapping to change that
 * column's type and mirrors the result into the list. "Save Changes" persists the mapping, while
 * OK and Cancel only close the dialog.
 */
#include "ui/ColumnMappingDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

ColumnMappingDialog::ColumnMappingDialog(MainFrameModel& frame, TreeItem selected, QWidget* parent)
    : QDialog(parent), m_mapping(frame) {
  setWindowTitle("Column Mapping");
  auto* box = new QGroupBox("Select column name  to change its mapping:");
  m_table = new QLineEdit;
  m_table->setReadOnly(true);
  m_list = new QTreeWidget;
  m_list->setRootIsDecorated(false);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setHeaderLabels({"Column Name", "Column DataType", "Column Mapping"});
  for (int c = 0; c < 3; ++c) m_list->header()->resizeSection(c, 100);
  m_columnLabel = new QLabel("Column Name:");
  m_types = new QComboBox;
  for (const std::string& t : ColumnMapping::TypeList()) m_types->addItem(QString::fromStdString(t));
  m_change = new QPushButton("Change Column type");
  m_change->setEnabled(false);
  m_save = new QPushButton("Save Changes");
  auto* grid = new QGridLayout(box);
  grid->addWidget(new QLabel("Selected Table:"), 0, 0);
  grid->addWidget(m_table, 0, 1);
  grid->addWidget(m_list, 1, 0, 1, 2);
  grid->addWidget(m_columnLabel, 2, 0);
  grid->addWidget(m_types, 2, 1);
  grid->addWidget(m_change, 3, 0);
  grid->addWidget(m_save, 3, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_change, &QPushButton::clicked, this, &ColumnMappingDialog::OnChange);
  // Saves whatever the mapping holds, whether or not any change was made; OK and Cancel never save
  // or undo.
  connect(m_save, &QPushButton::clicked, this, [this] { m_mapping.SaveChanges(); });
  connect(m_list, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { SelectRow(m_list->indexOfTopLevelItem(item)); });

  // Signals are connected before loading, so a failed load still yields a dialog that closes
  // normally, with an empty table name, no rows and Change left disabled.
  if (!m_mapping.Load(selected)) return;
  m_table->setText(QString::fromStdString(frame.Tree().Text(selected)));
  // Row i reads index i of KeyColumns, FoundTypes and ColumnTypes, so the last two must be at
  // least as long as KeyColumns.
  for (size_t i = 0; i < m_mapping.KeyColumns().size(); ++i) {
    auto* row = new QTreeWidgetItem(m_list);
    row->setText(0, QString::fromStdString(m_mapping.KeyColumns()[i]));
    row->setText(1, QString::fromStdString(m_mapping.FoundTypes()[i]));
    row->setText(2, QString::fromStdString(m_mapping.ColumnTypes()[i]));
  }
}

void ColumnMappingDialog::SelectRow(int row) {
  // Any index at or past the row count becomes -1, and a -1 from indexOfTopLevelItem stays -1. For
  // example, with 3 rows, row 3 gives -1 and the Change button is disabled.
  m_row = row < m_list->topLevelItemCount() ? row : -1;
  m_change->setEnabled(m_row >= 0);
  if (m_row < 0) return;
  // The label takes its text from ColumnNames at the same index that the list uses for KeyColumns.
  m_columnLabel->setText(QString::fromStdString(m_mapping.ColumnNames()[static_cast<size_t>(m_row)]));
  m_types->setCurrentText(QString::fromStdString(m_mapping.ColumnTypes()[static_cast<size_t>(m_row)]));
}

void ColumnMappingDialog::OnChange() {
  // The third column is updated only when ChangeType reports success, so the list shows only
  // accepted changes.
  if (m_mapping.ChangeType(m_row, m_types->currentText().toStdString()))
    m_list->topLevelItem(m_row)->setText(2, m_types->currentText());
}
