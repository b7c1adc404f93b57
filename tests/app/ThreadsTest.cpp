#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "support/TestDb.h"

using namespace testing_support;

// Stop pressed at random points of a scan, a preview and a save, and a new Open while the old
// worker is still finishing: every run ends, nothing is released under a running worker.
TEST(Threads, StopAtRandomPointsAndOpenWhileTheOldWorkerFinishes) {
  TempDir dir;
  std::string path = dir.Path("t.db");
  MakeDb(path,
         "PRAGMA page_size=1024; CREATE TABLE a(id INTEGER PRIMARY KEY, v); CREATE TABLE b(x); CREATE INDEX ia ON a(v);"
         "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM k WHERE n < 20000) INSERT INTO a SELECT n, 'v' || n FROM k;"
         "INSERT INTO b SELECT v FROM a;");
  Session s(path);
  s.frame.State().m_outputPath = dir.Path("out.db");
  s.ui.answer = true;
  std::mt19937 rng(11);
  for (int round = 0; round < 12; ++round) {
    const int what = round % 3;
    if (what == 0) {
      s.frame.Open();
    } else if (what == 1) {
      s.frame.ClickItem(s.Find("a"));
    } else {
      s.frame.Tree().SetChecked(s.frame.Tree().FirstChild(kNoItem), true);
      s.frame.Save();
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    s.frame.Stop();
    EXPECT_EQ(s.app.m_processRunning, 0) << "Stop drops the run flag at once";
    // Open at once: it must wait for the stopped worker before it releases engine and reader.
    s.frame.Open();
    s.frame.WaitForWorker();
    EXPECT_EQ(s.app.m_processRunning, 0);
    ASSERT_NE(s.frame.Engine(), nullptr);
    EXPECT_EQ(s.Engine().m_tableKeys.size(), 2u);
  }
}
