/*
 * Drives the main window through its real widgets, with message boxes and modal dialogs answered
 * in memory so that each test can read back the texts shown. Most tests open a sample database
 * with OpenPath, wait with WaitIdle for the background work to finish, and then click tool buttons
 * or tree rows and check the grid, caption and statement panes. Other tests build the mapping and
 * database selection dialogs directly on the window's frame and app. The last tests check the
 * close sequence and the single-instance lock, and run the GUI binary headless to take a
 * screenshot.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <filesystem>

#include "support/TestDb.h"
#include "ui/ColumnMappingDialog.h"
#include "ui/MainWindow.h"
#include "ui/ObjectTreeModel.h"
#include "ui/ObjectTreeView.h"
#include "ui/PreviewGridModel.h"
#include "ui/SelectDatabaseDialog.h"
#include "ui/SingleInstance.h"

using namespace testing_support;

namespace {

// A main window whose boxes and dialogs are answered by the test.
struct TestWindow : MainWindow {
  // Text of every message box in the order it was raised, so a test can assert both which refusals
  // appeared and how often.
  std::vector<std::string> boxes;
  // Window titles of the modal dialogs the window tried to run; none is shown.
  std::vector<QString> dialogs;
  // What every box answers, so a question box counts as confirmed while this is true and as
  // declined once a test sets it false.
  bool answer = true;
  TestWindow() {
    // Replaces the real message boxes: each box only records its text and returns answer, so no
    // modal loop blocks the test.
    m_ui.SetHandler([this](const std::string& text, const std::string&, MessageKind, bool) {
      boxes.push_back(text);
      return answer;
    });
  }
  // Records the title and returns Rejected at once, so a button that opens a dialog can be clicked
  // without a modal loop.
  int ExecDialog(QDialog& dialog) override {
    dialogs.push_back(dialog.windowTitle());
    return QDialog::Rejected;
  }
  bool Saw(const std::string& text) const { return std::find(boxes.begin(), boxes.end(), text) != boxes.end(); }
  // Searches two levels under the single root item, first the groups and then their rows,
  // comparing trimmed display text because labels carry padding (group labels end in two spaces).
  // It returns an invalid index when nothing matches.
  QModelIndex Find(const std::string& name) {
    for (int g = 0; g < m_treeModel->rowCount(m_treeModel->index(0, 0)); ++g) {
      QModelIndex group = m_treeModel->index(g, 0, m_treeModel->index(0, 0));
      for (int r = 0; r < m_treeModel->rowCount(group); ++r) {
        QModelIndex i = m_treeModel->index(r, 0, group);
        if (i.data().toString().trimmed().toStdString() == name) return i;
      }
    }
    return {};
  }
};

// Builds a three-row table with a NULL in n, plus one index and one view and no trigger, so the
// tree has entries in three of its four groups.
std::string SampleDb(const TempDir& dir) {
  std::string path = dir.Path("w.db");
  MakeDb(path, "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, n REAL); INSERT INTO t VALUES(1,'a',1.5),(2,'b',2),(3,'c',NULL);"
               "CREATE INDEX ti ON t(name); CREATE VIEW v AS SELECT * FROM t;");
  return path;
}

}  // namespace

TEST(MainWindow, EnableAndRefusalRulesWhileARunIsInProgress) {
  TestWindow w;
  // The Stop button's enabled state follows m_processRunning only after queued events run, so the
  // test waits before each check.
  QTest::qWait(150);
  EXPECT_FALSE(w.m_stop->isEnabled());
  w.m_app.m_processRunning = 1;
  QTest::qWait(150);
  EXPECT_TRUE(w.m_stop->isEnabled());
  // During a run the other buttons stay enabled, and a click gets a refusal box instead of doing
  // the action.
  for (QToolButton* b : {w.m_open, w.m_map, w.m_save, w.m_help, w.m_about}) EXPECT_TRUE(b->isEnabled());
  w.m_open->click();
  w.m_save->click();
  w.m_help->click();
  w.m_about->click();
  w.m_map->click();
  // Five clicks give four boxes: Open and Save ask to wait, Help and About ask to stop, and Map
  // Column raises no box.
  EXPECT_EQ(w.boxes, (std::vector<std::string>{"Please wait for the running process.", "Please wait for the running process.",
                                               "Please stop the running process to continue the process.",
                                               "Please stop the running process to continue the process."}));
  EXPECT_EQ(w.dialogs, std::vector<QString>{"Column Mapping"}) << "Map Column opens its dialog all the same";
  // Stop first asks for confirmation; with answer true, the click clears m_processRunning.
  w.m_stop->click();
  EXPECT_TRUE(w.Saw("Are you sure to stop the running process?"));
  EXPECT_EQ(w.m_app.m_processRunning, 0);
  QTest::qWait(150);
  EXPECT_FALSE(w.m_stop->isEnabled()) << "disabled at once after a confirmed Stop";
}

TEST(MainWindow, OpenScanTreeAndALabelClickPreviews) {
  TempDir dir;
  TestWindow w;
  w.resize(1200, 800);
  w.show();
  ASSERT_TRUE(w.OpenPath(QString::fromStdString(SampleDb(dir))));
  w.WaitIdle();
  QModelIndex root = w.m_treeModel->index(0, 0);
  ASSERT_EQ(w.m_treeModel->rowCount(root), 4);
  QStringList groups;
  for (int g = 0; g < 4; ++g) groups << w.m_treeModel->index(g, 0, root).data().toString();
  // The groups always come in this order, even when a group such as TRIGGERS is empty here.
  EXPECT_EQ(groups, (QStringList{"TABLES  ", "INDEXES  ", "VIEWS  ", "TRIGGERS  "}));
  QModelIndex t = w.Find("t");
  ASSERT_TRUE(t.isValid());
  // Opening expands the group holding the tables, so t is visible without a click.
  EXPECT_TRUE(w.m_tree->isExpanded(t.parent()));
  // Mouse clicks use viewport coordinates, which only map to rows once the window is exposed and t
  // is scrolled into view.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.m_tree->scrollTo(t);
  QTest::qWait(50);
  // A click on the checkbox only checks.
  QTest::mouseClick(w.m_tree->viewport(), Qt::LeftButton, {}, w.m_tree->CheckRect(t).center());
  w.WaitIdle();
  EXPECT_EQ(t.data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(w.m_gridModel->rowCount(), 0);
  // A click on the label previews.
  QTest::mouseClick(w.m_tree->viewport(), Qt::LeftButton, {}, w.m_tree->LabelRect(t).center());
  w.WaitIdle();
  EXPECT_EQ(w.m_gridModel->rowCount(), 3);
  // The fourth column has no title and fills the remaining width, 1500 pixels against 120 for a
  // data column.
  EXPECT_EQ(w.m_gridModel->columnCount(), 4) << "three titled columns and the untitled one";
  // A primary key column gets the "< P.K >" suffix on its title.
  EXPECT_EQ(w.m_gridModel->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "id< P.K >");
  EXPECT_EQ(w.m_gridModel->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), "");
  EXPECT_EQ(w.m_grid->columnWidth(0), 120);
  EXPECT_EQ(w.m_grid->columnWidth(3), 1500);
  EXPECT_EQ(w.m_gridModel->index(1, 2).data().toString(), "2");
  // The caption shows the table name followed by its row count in brackets.
  EXPECT_EQ(w.m_caption->text(), " t[3]");
  // An index shows its statement.
  QModelIndex ti = w.Find("ti ON t");
  QTest::mouseClick(w.m_tree->viewport(), Qt::LeftButton, {}, w.m_tree->LabelRect(ti).center());
  w.WaitIdle();
  EXPECT_EQ(w.m_statement->toPlainText(), "CREATE INDEX ti ON t(name");
}

TEST(MainWindow, SaveWritesRepairedBesideTheFile) {
  TempDir dir;
  TestWindow w;
  ASSERT_TRUE(w.OpenPath(QString::fromStdString(SampleDb(dir))));
  w.WaitIdle();
  // Checking the root item checks every object under it, so Save writes the whole database.
  w.m_treeModel->setData(w.m_treeModel->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  w.m_save->click();
  w.WaitIdle();
  // The output goes beside the source as "Repaired_" plus the source's file name, here
  // Repaired_w.db next to w.db.
  EXPECT_EQ(Query(dir.Path("Repaired_w.db"), "SELECT count(*) FROM t"), std::vector<std::vector<std::string>>{{"3"}});
  EXPECT_EQ(w.m_gridModel->rowCount(), 0) << "the grid is emptied when the save ends";
}

TEST(MainWindow, MappingDialogCases) {
  TempDir dir;
  std::string path = dir.Path("m.db");
  MakeDb(path, "CREATE TABLE t(a INTEGER PRIMARY KEY, b)");
  TestWindow w;
  ASSERT_TRUE(w.OpenPath(QString::fromStdString(path)));
  w.WaitIdle();
  TreeItem t = w.m_treeModel->ItemOf(w.Find("t"));
  // The dialog is built directly on the frame and the tree item, bypassing ExecDialog, so its
  // widgets can be driven.
  ColumnMappingDialog d(w.m_frame, t);
  ASSERT_EQ(d.m_list->topLevelItemCount(), 2);
  EXPECT_EQ(d.m_list->topLevelItem(0)->text(0), "a< P.K >");
  // Column b has no declared type and is listed as TEXT.
  EXPECT_EQ(d.m_list->topLevelItem(1)->text(1), "TEXT");
  // Change stays disabled until a row is selected.
  EXPECT_FALSE(d.m_change->isEnabled());
  d.SelectRow(1);
  EXPECT_TRUE(d.m_change->isEnabled());
  EXPECT_EQ(d.m_columnLabel->text(), "[b]");
  d.m_types->setCurrentText("YesNO");
  d.m_change->click();
  EXPECT_EQ(d.m_list->topLevelItem(1)->text(2), "YesNO");
  EXPECT_EQ(w.m_frame.Engine()->m_tableDdl[0], "create Table [t] ( [a]  INTEGER, [b] TEXT )") << "not before Save Changes";
  d.m_save->click();
  EXPECT_EQ(w.m_frame.Engine()->m_tableDdl[0], "Create Table [t] ([a] INTEGER , [b] YesNO )");
  EXPECT_TRUE(w.Saw("Changes Done"));
  // kNoItem gives an empty list rather than a failure.
  ColumnMappingDialog none(w.m_frame, kNoItem);
  EXPECT_EQ(none.m_list->topLevelItemCount(), 0);
}

TEST(MainWindow, SelectionDialogShowsTheFindings) {
  TempDir dir;
  std::string path = dir.Path("u16.db");
  // UTF-16le and a 2048 page size are non-default values, so the checks below show the dialog read
  // them from the file.
  MakeDb(path, "PRAGMA encoding='UTF-16le'; PRAGMA page_size=2048; CREATE TABLE t(a)");
  TestWindow w;
  SelectDatabaseDialog d(w.m_app, w.m_ui);
  d.Browse(QString::fromStdString(path));
  EXPECT_TRUE(d.m_v3->isChecked());
  EXPECT_FALSE(d.m_v2->isChecked());
  EXPECT_TRUE(d.m_utf16->isChecked());
  EXPECT_EQ(d.m_pageSize->text(), "2048");
  // The page size comes from the file, so it is shown read-only.
  EXPECT_TRUE(d.m_pageSize->isReadOnly());
  // Browsing to a missing file raises a box and clears the path field.
  d.Browse(QString::fromStdString(dir.Path("missing.db")));
  EXPECT_TRUE(w.Saw("Please select valid database file."));
  EXPECT_TRUE(d.m_path->text().isEmpty());
}

TEST(MainWindow, CloseSequenceAndSingleInstance) {
  TestWindow w;
  w.m_app.m_processRunning = 1;
  // close returns false and the window stays open both while a run is in progress and when the
  // question is declined.
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.Saw("Please stop the running process to close the application."));
  w.m_app.m_processRunning = 0;
  w.answer = false;
  EXPECT_FALSE(w.close());
  w.answer = true;
  w.boxes.clear();
  EXPECT_TRUE(w.close());
  ASSERT_EQ(w.boxes.size(), 2u);
  EXPECT_EQ(w.boxes[0], "Do you want to close the application?");
  // rfind with position 0 only matches at the start, so this checks that the second box begins
  // with the log file path.
  EXPECT_EQ(w.boxes[1].rfind("Log file path: ", 0), 0u);

  TempDir dir;
  SingleInstance first(dir.Path("lock"));
  // The second instance uses the same lock path while the first is alive, so only the first
  // acquires it.
  SingleInstance second(dir.Path("lock"));
  EXPECT_TRUE(first.Acquired());
  EXPECT_FALSE(second.Acquired());
}

TEST(MainWindow, ScreenshotCommand) {
  TempDir dir;
  std::string png = dir.Path("shot.png");
  // Runs the built GUI with the offscreen platform plugin, asking it to save a screenshot after
  // opening the sample database and table t.
  std::string cmd = std::string("QT_QPA_PLATFORM=offscreen ") + LAZULITE_GUI + " --screenshot " + png + " " + SampleDb(dir) +
                    " t 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  auto bytes = ReadFile(png);
  ASSERT_GT(bytes.size(), 1000u);
  // Bytes 1 to 3 of every PNG file are the ASCII letters PNG, and the size check rules out an
  // empty image.
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
}
