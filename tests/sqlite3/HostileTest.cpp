/*
 * Builds a small SQLite 3 database with 512-byte pages, damages a fresh copy in one crafted way
 * per case, and checks that opening, previewing and saving each copy ends within bounds. Page and
 * cell positions come from the cell helpers, and any database the save manages to write must pass
 * integrity_check. A second test puts a NUL byte inside a table name stored in the schema.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "sqlite3/CellLayout.h"
#include "support/TestDb.h"

using namespace testing_support;

namespace {

using Bytes = std::vector<uint8_t>;

// Page numbers start at 1, so page 1 begins at offset 0.
uint64_t PageAt(uint32_t page) { return uint64_t{page - 1} * 512; }

// First cell offset of a page (its pointer array starts 8 bytes in, 12 on interior pages).
uint16_t FirstCell(const Bytes& b, uint32_t page, bool interior) {
  // Page 1 begins with the 100-byte file header, so its page header starts at offset 100.
  uint64_t at = PageAt(page) + (page == 1 ? 100 : 0) + (interior ? 12 : 8);
  return cell::Get16(b.data() + at);
}

}  // namespace

// Worst cases a hostile file can hold: every run ends, within bounds, and a save still writes a
// sound database.
TEST(Hostile, CraftedWorstCasesEndWithinBounds) {
  TempDir dir;
  std::string clean = dir.Path("clean.db");
  std::string tables;
  // Forty tables make the schema too big for page 1, which turns it into the interior page the
  // first case damages.
  for (int i = 0; i < 40; ++i) tables += "CREATE TABLE t" + std::to_string(i) + "(a INTEGER PRIMARY KEY, b);";
  MakeDb(clean, "PRAGMA page_size=512;" + tables +
                    "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM k WHERE n < 500) "
                    "INSERT INTO t0 SELECT n, CASE WHEN n % 50 = 0 THEN printf('%.*c', 1500, 'x') ELSE 'r' || n END FROM k;");
  const Bytes base = ReadFile(clean);
  const uint32_t root = RootPage(clean, "t0");
  const uint16_t rootCell = FirstCell(base, root, true);
  // The root's first cell begins with a 4-byte child page number. That child is the leaf page the
  // later cases damage.
  const uint32_t leaf = cell::Get32(base.data() + PageAt(root) + rootCell);
  // The first overflow page of row 50 and where its link lives.
  uint32_t overflowPage = 0;
  // An overflow page begins with its 4-byte link, so for the long rows its bytes 4 to 40 are all
  // 'x'.
  for (uint32_t p = 2; p <= base.size() / 512 && !overflowPage; ++p)
    if (std::string(base.begin() + PageAt(p) + 4, base.begin() + PageAt(p) + 40) == std::string(36, 'x')) overflowPage = p;
  ASSERT_NE(overflowPage, 0u);
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"schema child pointing at page 1", [&](Bytes& b) {
         // Page 1 starts at file offset 0, so the cell offset is also a file offset. The child
         // pointer is set to page 1 itself.
         uint16_t c = FirstCell(b, 1, true);
         b[c] = b[c + 1] = b[c + 2] = 0;
         b[c + 3] = 1;
       }},
      {"table child pointing at its parent", [&](Bytes& b) {
         uint64_t at = PageAt(root) + rootCell;
         b[at] = b[at + 1] = 0;
         b[at + 2] = static_cast<uint8_t>(root >> 8);
         b[at + 3] = static_cast<uint8_t>(root);
       }},
      {"overflow page linking to itself", [&](Bytes& b) {
         uint64_t at = PageAt(overflowPage);
         b[at] = b[at + 1] = 0;
         b[at + 2] = static_cast<uint8_t>(overflowPage >> 8);
         b[at + 3] = static_cast<uint8_t>(overflowPage);
       }},
      {"every cell at the same offset", [&](Bytes& b) {
         uint64_t at = PageAt(leaf);
         // The cell count is the 2-byte value at +3. Copying the first cell pointer over all the
         // others makes every cell the same one.
         uint16_t n = cell::Get16(b.data() + at + 3);
         for (uint16_t i = 1; i < n; ++i) {
           b[at + 8 + 2 * i] = b[at + 8];
           b[at + 9 + 2 * i] = b[at + 9];
         }
       }},
      {"nine-byte varint of 0xFF", [&](Bytes& b) {
         uint64_t at = PageAt(leaf) + FirstCell(b, leaf, false);
         for (int i = 0; i < 9; ++i) b[at + i] = 0xFF;
       }},
      {"cell count 65535 on a small page", [&](Bytes& b) {
         b[PageAt(leaf) + 3] = 0xFF;
         b[PageAt(leaf) + 4] = 0xFF;
       }},
      {"record header claiming 10,000 columns", [&](Bytes& b) {
         uint64_t at = PageAt(leaf) + FirstCell(b, leaf, false);
         uint64_t v = 0;
         // These two varints are the payload size and the row id, so at lands on the record
         // header's size.
         at += cell::ReadVarint(b.data() + at, b.data() + b.size(), v);
         at += cell::ReadVarint(b.data() + at, b.data() + b.size(), v);
         // The header size becomes the two-byte varint 0x80|78 then 16, that is 78 × 128 + 16 =
         // 10000.
         b[at] = 0x80 | (10000 >> 7);
         b[at + 1] = 10000 & 0x7F;
       }},
  };
  for (const Case& c : cases) {
    Bytes b = base;
    c.damage(b);
    std::string path = dir.Path("d.db");
    WriteFile(path, b);
    Session s(path);
    EXPECT_EQ(s.app.m_processRunning, 0) << c.name;
    if (TreeItem t0 = s.Find("t0")) {
      s.frame.ClickItem(t0);
      s.frame.WaitForWorker();
      // 2000 is four times the 500 real rows, so a walk that repeats cells without end would
      // exceed it.
      EXPECT_LE(s.frame.Grid().RowCount(), 2000u) << c.name << ": a bounded number of rows";
    }
    // The save may write nothing. Only an output that exists is checked, and it is removed so the
    // next case starts without one.
    s.SaveAll(dir.Path("out.db"));
    if (std::filesystem::exists(dir.Path("out.db"))) {
      EXPECT_EQ(Query(dir.Path("out.db"), "PRAGMA integrity_check"), std::vector<std::vector<std::string>>{{"ok"}}) << c.name;
    }
    std::filesystem::remove(dir.Path("out.db"));
  }
}

TEST(Hostile, NamesWithNulBytesQuotesAndBrackets) {
  TempDir dir;
  std::string path = dir.Path("n.db");
  MakeDb(path, "CREATE TABLE \"q\"\"[x]`y`\"(a); INSERT INTO \"q\"\"[x]`y`\" VALUES(1); CREATE TABLE zz(b); INSERT INTO zz VALUES(2);");
  auto b = ReadFile(path);
  std::string s(b.begin(), b.end());
  size_t at = s.find("CREATE TABLE zz(b)");
  ASSERT_NE(at, std::string::npos);
  // "CREATE TABLE " is 13 bytes long, so the name's second 'z' becomes a NUL in the stored schema
  // text.
  Overwrite(path, at + 13, {'z', 0});  // a NUL inside the name
  Session session(path);
  session.SaveAll();
  std::string out = dir.Path("Repaired_n.db");
  // The table whose name holds a quote, brackets and backticks is recreated under that same name.
  EXPECT_EQ(Query(out, "SELECT a FROM \"q\"\"[x]`y`\""), std::vector<std::vector<std::string>>{{"1"}});
  int errors = 0;
  for (const auto& l : session.Log()) errors += l.rfind("Error: ", 0) == 0;
  EXPECT_GE(errors, 1) << "the statement cut by its NUL fails on its own";
  EXPECT_EQ(Query(out, "PRAGMA integrity_check"), std::vector<std::vector<std::string>>{{"ok"}});
}
