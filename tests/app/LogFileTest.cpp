/*
 * Checks the log's file name and its byte layout on disk.
 */
#include <gtest/gtest.h>

#include "app/LogFile.h"
#include "support/TestDb.h"

using namespace testing_support;

TEST(LogFile, NameHasNoLeadingZeros) {
  std::tm t{};
  t.tm_mday = 3;
  t.tm_mon = 0;
  t.tm_year = 127;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 7;
  // tm_year counts from 1900 and tm_mon from 0; single-digit fields stay one digit.
  EXPECT_EQ(LogFile::FileNameFor(t), "NorlakSQLite_log_3-1-2027-9-5-7.txt");
}

TEST(LogFile, Utf16LittleEndianWithBomSeparatorAndCrLf) {
  TempDir dir;
  std::string path = dir.Path("log.txt");
  {
    LogFile log;
    ASSERT_TRUE(log.Open(path));
    log.WriteLine("A\xC3\xA9");
    log.WriteLine("");
  }
  auto bytes = ReadFile(path);
  std::vector<uint8_t> expected = {0xFF, 0xFE, '\r', 0, '\n', 0};
  for (int i = 0; i < 80; ++i) expected.insert(expected.end(), {'*', 0});
  // The BOM, CR LF, 80 stars and CR LF open the file. The UTF-8 é arrives as UTF-16le 0xE9 0x00,
  // and an empty line is written as just CR LF.
  expected.insert(expected.end(), {'\r', 0, '\n', 0, 'A', 0, 0xE9, 0, '\r', 0, '\n', 0, '\r', 0, '\n', 0});
  EXPECT_EQ(bytes, expected);
  // A second start within the same second appends without a second byte-order mark.
  LogFile again;
  ASSERT_TRUE(again.Open(path));
  again.Close();
  auto more = ReadFile(path);
  // The second open appends 84 code units, CR LF plus 80 stars plus CR LF, at two bytes each.
  EXPECT_EQ(more.size(), bytes.size() + 2 * 84);
  EXPECT_EQ(more[bytes.size()], '\r');
}
