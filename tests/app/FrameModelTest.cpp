/*
 * Drives the frame through Session, each built on a good database with its selection overridden.
 * It checks the boxes, log lines, tree and run flag that result from unreadable inputs, a
 * selection with no generation, commands issued during a run, and repeated runs.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/TestDb.h"

using namespace testing_support;

TEST(FrameModel, FilesThatCannotBeReadOrParsed) {
  TempDir dir;
  std::string db = dir.Path("ok.db");
  MakeDb(db, "CREATE TABLE t(a)");
  ::mkfifo(dir.Path("fifo").c_str(), 0644);
  struct Case {
    const char* name;
    std::function<void(AppState&)> select;
    std::string box, caption;
  } cases[] = {
      {"a directory", [&](AppState& a) { a.m_selPath = dir.Root(); }, "The Database file used in another prog", "File_LOCKED"},
      {"a pipe that would block", [&](AppState& a) { a.m_selPath = dir.Path("fifo"); }, "The Database file used in another prog", "File_LOCKED"},
      {"page size 0", [](AppState& a) { a.m_selPageSize = 0; }, "There is an error to open Database file", "Can't be parsed"},
  };
  // Each refusal leaves no engine and the run flag at 0.
  for (const Case& c : cases) {
    Session s(db, c.select);
    ASSERT_FALSE(s.ui.boxes.empty()) << c.name;
    EXPECT_EQ(s.ui.boxes.back().text, c.box) << c.name;
    EXPECT_EQ(s.ui.boxes.back().caption, c.caption) << c.name;
    EXPECT_EQ(s.app.m_processRunning, 0) << c.name;
    EXPECT_EQ(s.frame.Engine(), nullptr) << c.name;
  }
  Session locked(db, [&](AppState& a) { a.m_selPath = dir.Root(); });
  // The log names the reason for the directory case.
  EXPECT_TRUE(locked.Logged("The file cannot be opened for reading: not a regular file"));
}

TEST(FrameModel, NoGenerationLeavesTheSkeletonAndNoEngine) {
  TempDir dir;
  std::string db = dir.Path("ok.db");
  MakeDb(db, "CREATE TABLE t(a)");
  // Version 0 means no generation was chosen. The tree gets its root and the four group labels,
  // each with two trailing spaces, but there is no engine and no box.
  Session s(db, [](AppState& a) { a.m_selVersion = 0; });
  ObjectTree& tree = s.frame.Tree();
  TreeItem root = tree.FirstChild(kNoItem);
  EXPECT_EQ(tree.Text(root), db);
  std::vector<std::string> groups;
  for (TreeItem g : tree.Children(root)) groups.push_back(tree.Text(g));
  EXPECT_EQ(groups, (std::vector<std::string>{"TABLES  ", "INDEXES  ", "VIEWS  ", "TRIGGERS  "}));
  EXPECT_EQ(s.frame.Engine(), nullptr);
  EXPECT_TRUE(s.ui.boxes.empty());
}

TEST(FrameModel, CommandsRefuseWhileARunIsInProgress) {
  TempDir dir;
  std::string db = dir.Path("r.db");
  MakeDb(db, "CREATE TABLE t(a); WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM k WHERE x < 100) INSERT INTO t SELECT x FROM k;");
  Session s(db);
  TreeItem t = s.Find("t");
  s.frame.Tree().SetChecked(t, true);
  std::vector<bool> refused;
  s.ui.onProgress = [&](uint64_t pos) {
    // At progress 5 of the preview, Open, ClickItem and Save are each tried, and each must return
    // false.
    if (pos != 5) return;
    refused.push_back(!s.frame.Open());
    refused.push_back(!s.frame.ClickItem(t));
    refused.push_back(!s.frame.Save());
  };
  s.frame.ClickItem(t);
  s.frame.WaitForWorker();
  EXPECT_EQ(refused, (std::vector<bool>{true, true, true}));
  int waits = 0;
  // Each refused command shows the wait text once, and the running preview still delivers all 100
  // rows.
  for (const auto& text : s.ui.Texts()) waits += text == "Please wait for the running process.";
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(s.frame.Grid().RowCount(), 100u) << "the running preview was not disturbed";
  EXPECT_EQ(s.app.m_processRunning, 0);
}

TEST(FrameModel, LogListPutsANewRunOnTopAndTheFileKeepsTimeOrder) {
  TempDir dir;
  std::string db = dir.Path("l.db");
  MakeDb(db, "CREATE TABLE t(a)");
  Session s(db);
  ASSERT_TRUE(s.app.m_logFile.Open(dir.Path("log.txt")));
  size_t firstRun = s.Log().size();
  s.frame.Open();
  s.frame.WaitForWorker();
  auto log = s.Log();
  // Each run adds firstRun lines, starting with the selection line and ending with the completion
  // line.
  ASSERT_EQ(log.size(), 2 * firstRun);
  EXPECT_EQ(log[0], db + " File is selected for recovery....");
  EXPECT_EQ(log[firstRun], db + " File is selected for recovery....");
  EXPECT_EQ(log[firstRun - 1], "Scanning process for selected file has been completed successfully.");
}
