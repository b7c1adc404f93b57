#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestDb.h"

using namespace testing_support;

// Inputs the fuzzers found crashing, each kept after its fix: the whole road (detection, scan,
// a preview of every object, the save of everything) must end in order on every one of them.
TEST(FuzzRegression, EveryFindingRunsToTheEnd) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(LAZULITE_TEST_DATA) + "/fuzz")) {
    ++files;
    TempDir dir;
    std::string path = dir.Path("input.db");
    std::filesystem::copy_file(entry.path(), path);
    Session s(path);
    ObjectTree& tree = s.frame.Tree();
    for (TreeItem group : tree.Children(tree.FirstChild(kNoItem)))
      for (TreeItem item : tree.Children(group)) {
        s.frame.ClickItem(item);
        s.frame.WaitForWorker();
      }
    s.SaveAll(dir.Path("out.db"));
    EXPECT_EQ(s.app.m_processRunning, 0) << entry.path();
    if (std::filesystem::exists(dir.Path("out.db"))) {
      EXPECT_EQ(Query(dir.Path("out.db"), "PRAGMA integrity_check"), std::vector<std::vector<std::string>>{{"ok"}});
    }
  }
  EXPECT_GE(files, 1);
}
