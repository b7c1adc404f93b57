/*
 * Builds small SQLite databases, damages chosen bytes or overrides the detected selection, then
 * checks how the scan reacts through a Session. The table-driven cases expect a fixed sequence of
 * message boxes followed by the completion message, with the tables group left empty and
 * collapsed. Two further tests check that a damaged page other than page 1 is only logged and
 * skipped, and that an unrecognised text encoding leaves both encoding flags off.
 */
#include <gtest/gtest.h>

#include <functional>

#include "sqlite3/CellLayout.h"
#include "support/TestDb.h"

using namespace testing_support;

namespace {

// Returns std::string::npos when the needle is absent, so the damage offsets built on it assume
// the SQL put that text in the file.
size_t FindText(const std::string& path, const std::string& needle) {
  auto bytes = ReadFile(path);
  return std::string(bytes.begin(), bytes.end()).find(needle);
}

// Fills the selection as a user would after detection fails; the header offset is 1-based, so 1
// means the header starts at byte 0.
void SelectSqlite3(AppState& app, uint64_t pageSize) {
  app.m_selVersion = 2;
  app.m_selHeaderOffset = 1;
  app.m_selPageSize = pageSize;
  app.m_selUtf8 = true;
}

// Offset of page 1's first cell (its pointer is the first entry after the page header).
uint16_t FirstCellOnPage1(const std::string& path, bool interior) {
  // Page 1 starts with the 100-byte file header, and the b-tree header after it is 8 bytes on a
  // leaf page and 12 on an interior page, so the first cell pointer sits at 108 or 112.
  auto b = ReadFile(path);
  return cell::Get16(b.data() + (interior ? 112 : 108));
}

}  // namespace

TEST(ScanDamage, EachErrorBoxEndsTheScanBeforeTheTreeIsFilled) {
  struct Case {
    const char* name;
    std::string sql;
    std::function<void(const std::string& path)> damage;
    std::function<void(AppState&)> select;
    std::vector<std::string> boxes;  // in order, before the completion message
    std::string caption;             // of the first box
  };
  // 200 tables on 512-byte pages overflow one schema page, so page 1 becomes an interior page,
  // which the two child-pointer cases rely on.
  const std::string many = [] {
    std::string s = "PRAGMA page_size=512;";
    for (int i = 0; i < 200; ++i) s += "CREATE TABLE t" + std::to_string(i) + "(a);";
    return s;
  }();
  // Sixty long column names make one schema record too big to be held locally on a 512-byte page,
  // so its tail goes to overflow pages.
  const std::string spill = [] {
    std::string cols;
    for (int i = 0; i < 60; ++i) cols += (i ? ", column_number_" : "column_number_") + std::to_string(i) + " INTEGER";
    return "PRAGMA page_size=512; CREATE TABLE wide(" + cols + ")";
  }();
  // Offsets in the cases: offset 100 is page 1's page-type byte; "(a, b)" plus 5 lands on its ')';
  // on interior page 1 the right-most child pointer fills bytes 108 to 111; 0x7F FF FF FF is a
  // big-endian page number far past these small files.
  std::vector<Case> cases = {
      {"page size not a multiple of 512", "CREATE TABLE t(a)", {}, [](AppState& a) { a.m_selPageSize = 1000; },
       {"The Database page_size is invalid"}, "File_Page_Size_Error"},
      {"100 bytes more than whole pages", "CREATE TABLE t(a)",
       [](const std::string& p) {
         auto b = ReadFile(p);
         // 100 extra bytes leave a length that is no longer a whole number of pages.
         b.resize(b.size() + 100, 0);
         WriteFile(p, b);
       },
       {}, {"The Database page_size is invalid"}, "File_Page_Size_Error"},
      {"dialog page size disagrees with the length", "PRAGMA page_size=1024; CREATE TABLE t(a);", {},
       [](AppState& a) { a.m_selPageSize = 4096; }, {"The Database page_size is invalid"}, "File_Page_Size_Error"},
      {"magic text gone", "CREATE TABLE t(a)", [](const std::string& p) { Overwrite(p, 0, {'X'}); },
       [](AppState& a) { SelectSqlite3(a, 4096); },
       {"The Database content is not in its appropriate form", "Version cannot be detected.Please select the version to continue",
        "The Database content is not in its appropriate form"},
       "Lazulite v22.0"},
      {"page 1 of unknown type", "CREATE TABLE t(a)", [](const std::string& p) { Overwrite(p, 100, {0x53}); }, {},
       {"Error in page size or in file"}, "Lazulite v22.0"},
      {"no CREATE keyword in a record", "CREATE TABLE t(a); CREATE TABLE u(b);",
       [](const std::string& p) { Overwrite(p, FindText(p, "CREATE TABLE u"), {'X'}); }, {},
       {"Endian descriptor is corrupted or file is corrupted"}, "Lazulite v22.0"},
      {"column list never closes", "CREATE TABLE t(a, b)",
       [](const std::string& p) { Overwrite(p, FindText(p, "(a, b)") + 5, {' '}); }, {}, {"File is corrupted"},
       "Lazulite v22.0"},
      {"left child out of range", many,
       [](const std::string& p) { Overwrite(p, FirstCellOnPage1(p, true), {0x7F, 0xFF, 0xFF, 0xFF}); }, {},
       {"The Database content is not in its appropriate form"}, "File_Corrupted"},
      {"right-most child out of range", many, [](const std::string& p) { Overwrite(p, 108, {0x7F, 0xFF, 0xFF, 0xFF}); },
       {}, {"you choose the wrong file please choose again"}, "File_Format_Not_Supported"},
      {"schema text runs past the file", spill,
       [](const std::string& p) {
         // A table leaf cell holds the payload-length varint, the rowid varint, the local part of
         // the payload, then a 4-byte first overflow page number; n1 + n2 + LocalPayload(payload,
         // 512) lands on that pointer.
         auto b = ReadFile(p);
         uint16_t c = FirstCellOnPage1(p, false);
         uint64_t payload = 0, rowid = 0;
         int n1 = cell::ReadVarint(b.data() + c, b.data() + 512, payload);
         int n2 = cell::ReadVarint(b.data() + c + n1, b.data() + 512, rowid);
         Overwrite(p, c + n1 + n2 + cell::LocalPayload(payload, 512), {0x7F, 0xFF, 0xFF, 0xFF});
       },
       {}, {"Error in reading", "Endian descriptor is corrupted or file is corrupted"}, "Lazulite v22.0"},
  };
  // Each case gets its own folder and freshly built database, so damage never carries into the
  // next case.
  for (const Case& c : cases) {
    TempDir dir;
    std::string path = dir.Path("d.db");
    MakeDb(path, c.sql);
    if (c.damage) c.damage(path);
    Session s(path, c.select);
    std::vector<std::string> expected = c.boxes;
    expected.push_back("Scanning process for selected file has been completed successfully.");
    EXPECT_EQ(s.ui.Texts(), expected) << c.name;
    if (!s.ui.boxes.empty()) {
      EXPECT_EQ(s.ui.boxes[0].caption, c.caption) << c.name;
    }
    // An empty, collapsed tables group shows the error stopped the scan before any table items
    // were added.
    EXPECT_TRUE(s.Names(s.frame.State().m_hTablesItem).empty()) << c.name;
    EXPECT_FALSE(s.frame.Tree().Expanded(s.frame.State().m_hTablesItem)) << c.name;
  }
}

TEST(ScanDamage, AnotherPageOfUnknownTypeIsLoggedAndSkipped) {
  TempDir dir;
  std::string path = dir.Path("p.db");
  MakeDb(path, "PRAGMA page_size=1024; CREATE TABLE a(x); CREATE TABLE b(y); INSERT INTO a VALUES(1); INSERT INTO b VALUES(2);");
  uint32_t root = RootPage(path, "a");
  // Page numbers are 1-based and only page 1 carries the file header, so (root - 1) * 1024 is the
  // first byte of table a's page, its page-type byte.
  Overwrite(path, uint64_t{root - 1} * 1024, {0x53});
  Session s(path);
  EXPECT_EQ(s.ui.Texts(), std::vector<std::string>{"Scanning process for selected file has been completed successfully."});
  EXPECT_TRUE(s.Logged("Page " + std::to_string(root) + " has an unknown page type and is skipped"));
  // Table a is still listed from the schema, but its preview is empty because its page was
  // skipped; b is unaffected.
  EXPECT_EQ(s.Names(s.frame.State().m_hTablesItem), (std::vector<std::string>{" a", " b"}));
  EXPECT_TRUE(s.Preview("a").empty());
  EXPECT_EQ(s.Preview("b"), std::vector<std::vector<std::string>>{{"2"}});
}

TEST(ScanDamage, UnknownEncodingReadsNothingAndExpandsEmptyGroups) {
  TempDir dir;
  std::string path = dir.Path("e.db");
  MakeDb(path, "CREATE TABLE t(a)");
  // The text encoding is a 4-byte big-endian header field at offset 56, so offset 59 is its low
  // byte.
  Overwrite(path, 59, {3});
  Session s(path);
  EXPECT_FALSE(s.app.m_selUtf8 || s.app.m_selUtf16);
  EXPECT_TRUE(s.Names(s.frame.State().m_hTablesItem).empty());
  // Unlike the error cases above, the groups are still expanded even though nothing was read.
  EXPECT_TRUE(s.frame.Tree().Expanded(s.frame.State().m_hTablesItem));
}
