/*
 * Shows a read-only path and the header details of a chosen file. Browsing clears the fields, lets
 * DatabaseSelection examine the file, and fills version, encoding and page size from what it left
 * in AppState. OK writes the shown path back into the selection and accepts the dialog.
 */
#include "ui/SelectDatabaseDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/DatabaseSelection.h"

SelectDatabaseDialog::SelectDatabaseDialog(AppState& app, UiHost& ui, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_app(app), m_ui(ui) {
  setWindowTitle("Select Database file");
  auto* pathBox = new QGroupBox("Select file path:");
  m_path = new QLineEdit;
  m_path->setReadOnly(true);
  auto* browse = new QPushButton("...");
  auto* pathRow = new QHBoxLayout(pathBox);
  pathRow->addWidget(m_path);
  pathRow->addWidget(browse);

  auto* info = new QGroupBox("File Information:");
  auto* version = new QGroupBox("File Version");
  m_v2 = new QRadioButton("Version 2");
  m_v3 = new QRadioButton("Version 3");
  auto* vl = new QVBoxLayout(version);
  vl->addWidget(m_v2);
  vl->addWidget(m_v3);
  auto* format = new QGroupBox("Data stored format:");
  m_utf8 = new QRadioButton("UTF-8");
  m_utf16 = new QRadioButton("UTF-16");
  auto* fl = new QVBoxLayout(format);
  fl->addWidget(m_utf8);
  fl->addWidget(m_utf16);
  for (auto* pair : {new QButtonGroup(this), new QButtonGroup(this)}) pair->setExclusive(true);
  m_pageSize = new QLineEdit;
  m_pageSize->setReadOnly(true);
  auto* il = new QGridLayout(info);
  il->addWidget(version, 0, 0);
  il->addWidget(format, 0, 1);
  il->addWidget(new QLabel("Page Size:"), 1, 0);
  il->addWidget(m_pageSize, 1, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pathBox);
  layout->addWidget(info);
  layout->addWidget(buttons);
  // Version 2 and UTF-8 are what shows before any file is read.
  m_v2->setChecked(true);
  m_utf8->setChecked(true);
  connect(browse, &QPushButton::clicked, this, &SelectDatabaseDialog::OnBrowse);
  connect(buttons, &QDialogButtonBox::accepted, this, &SelectDatabaseDialog::OnOk);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SelectDatabaseDialog::OnBrowse() {
  QString path = QFileDialog::getOpenFileName(this, "Select Database file");
  if (!path.isEmpty()) Browse(path);
}

void SelectDatabaseDialog::Browse(const QString& path) {
  for (QRadioButton* r : {m_v2, m_v3, m_utf8, m_utf16}) {
    // An auto-exclusive button that is checked cannot be unchecked alone, so exclusivity is
    // switched off to clear all four, then back on.
    r->setAutoExclusive(false);
    r->setChecked(false);
    r->setAutoExclusive(true);
  }
  m_pageSize->clear();
  m_path->clear();
  DatabaseSelection::Browse(m_app, m_ui, path.toStdString());
  // If DatabaseSelection did not store this path, the dialog stays empty with no button checked.
  if (m_app.m_selPath != path.toStdString()) return;  // the file was not there
  m_path->setText(path);
  // m_selVersion 1 checks the first button and 2 the second; any other value leaves both
  // unchecked.
  if (m_app.m_selVersion == 1) m_v2->setChecked(true);
  if (m_app.m_selVersion == 2) m_v3->setChecked(true);
  if (m_app.m_selUtf8) m_utf8->setChecked(true);
  if (m_app.m_selUtf16) m_utf16->setChecked(true);
  // The page size is shown only when m_selVersion is nonzero.
  if (m_app.m_selVersion != 0) m_pageSize->setText(QString::number(m_app.m_selPageSize));
}

void SelectDatabaseDialog::OnOk() {
  // The shown path, empty if no file was found, replaces whatever path the selection held.
  m_app.m_selPath = m_path->text().toStdString();
  accept();
}
