/*
 * Compares the table preview with what the SQLite 3 library itself returns for the same file. The
 * cases cover every record value type, interior roots and overflow pages, UTF-16 storage, columns
 * added by ALTER TABLE, and records with wide headers. Further tests check grid captions, status
 * text and log lines, and the row limit. The damage tests show that a zeroed overflow pointer, a
 * looping child pointer or a cut-off last page costs only the rows it reaches. ExpectedPreview
 * applies the preview's own rendering rules, so each test only compares grids.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "sqlite3/CellLayout.h"
#include "support/TestDb.h"

using namespace testing_support;

namespace {

using Grid = std::vector<std::vector<std::string>>;

// What the preview must show for each value, computed from what the library itself returns.
Grid ExpectedPreview(const std::string& path, const std::string& table) {
  Grid rows;
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\" ORDER BY rowid").c_str(), -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      // 400 bytes hold any %f text, including -2.25e300, which prints 301 digits before the point.
      char buf[400];
      switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: row.push_back(std::to_string(sqlite3_column_int64(st, i))); break;
        case SQLITE_FLOAT:
          std::snprintf(buf, sizeof buf, "%f", sqlite3_column_double(st, i));
          row.push_back(buf);
          break;
        case SQLITE_BLOB: row.push_back("< Blob Data >"); break;
        case SQLITE_NULL: row.push_back("NULL"); break;
        default: {
          std::string t(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));  // up to a zero
          std::string doubled;
          // Single quotes are doubled, as the preview shows them.
          for (char c : t) doubled += c == '\'' ? std::string("''") : std::string(1, c);
          row.push_back(doubled);
        }
      }
    }
    rows.push_back(row);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

}  // namespace

TEST(Rows, EverySerialTypeRendersAsTheLibraryReadsIt) {
  TempDir dir;
  std::string path = dir.Path("types.db");
  MakeDb(path,
         "CREATE TABLE v(id INTEGER PRIMARY KEY, x, note TEXT);"
         "INSERT INTO v(x) VALUES (NULL),(0),(1),(127),(-200),(100000),(-8000000),(10000000),"
         "(1000000000000),(-1000000000000),(4611686018427387904),(1.5),(1e-10),(0.1234567),(-2.25e300),"
         "('text'),('it''s'),(''),(x'00ff'),(x''),('a' || char(0) || 'b'),('Zo\xC3\xAB \xD0\xAF \xE4\xB8\xAD');"
         "UPDATE v SET note = 'n' || id;");
  Session s(path);
  Grid rows = s.Preview("v");
  EXPECT_EQ(rows, ExpectedPreview(path, "v"));
  ASSERT_EQ(rows.size(), 22u);
  EXPECT_EQ(rows[11][1], "1.500000");
  // 1e-10 rounds to zero at six decimals.
  EXPECT_EQ(rows[12][1], "0.000000");
  EXPECT_EQ(rows[16][1], "it''s") << "the preview shows quotes doubled, as the statement holds them";
  EXPECT_EQ(rows[20][1], "a") << "the preview stops at a zero byte";
  EXPECT_EQ(rows[0][0], "1") << "the integer primary key comes from the row id";
}

TEST(Rows, InteriorRootsOverflowAndTheLocalBoundary) {
  TempDir dir;
  std::string path = dir.Path("big.db");
  // Texts around the largest local payload of a 512-byte page (477 bytes), and multi-byte
  // characters that straddle the local part and the overflow pages.
  std::string sql = "PRAGMA page_size=512; CREATE TABLE t(id INTEGER PRIMARY KEY, s TEXT, b BLOB);";
  sql += "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 3000) "
         "INSERT INTO t SELECT i, substr(printf('%.*c', 400 + i % 120, 'x'), 1), randomblob(i % 7) FROM n;";
  // 700 two-byte characters make 1400 bytes, so character boundaries fall across the local part
  // and several overflow pages.
  sql += "INSERT INTO t VALUES(5000, replace(printf('%.*c', 700, 'x'), 'x', '\xC3\xA9'), x'01');";
  MakeDb(path, sql);
  Session s(path);
  EXPECT_EQ(s.Preview("t"), ExpectedPreview(path, "t"));
  // The count is the 3000 generated rows plus row 5000.
  EXPECT_EQ(s.frame.State().m_statusText, " t[3001]");
}

TEST(Rows, Utf16TablePreviewsTheSameTexts) {
  TempDir dir;
  std::string path = dir.Path("u16.db");
  MakeDb(path,
         "PRAGMA encoding='UTF-16le'; PRAGMA page_size=512; CREATE TABLE t(a TEXT, b);"
         "INSERT INTO t VALUES('plain', 1), ('Zo\xC3\xAB \xD0\xAF', 2.5), (replace(printf('%.*c', 600, 'x'), 'x', '\xE4\xB8\xAD'), NULL);");
  Session s(path);
  Grid rows = s.Preview("t");
  Grid expected = ExpectedPreview(path, "t");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows, expected);
}

TEST(Rows, ColumnsAddedLaterShowTheirDefault) {
  TempDir dir;
  std::string path = dir.Path("alter.db");
  MakeDb(path,
         "CREATE TABLE t(a); INSERT INTO t VALUES(1);"
         "ALTER TABLE t ADD COLUMN b TEXT DEFAULT 'it''s';"
         "ALTER TABLE t ADD COLUMN c INTEGER DEFAULT -7;"
         "ALTER TABLE t ADD COLUMN d REAL DEFAULT 2.5;"
         "ALTER TABLE t ADD COLUMN e;"
         "INSERT INTO t VALUES(2, 'x', 3, 4.5, 'y');");
  Session s(path);
  Grid rows = s.Preview("t");
  EXPECT_EQ(rows, ExpectedPreview(path, "t"));
  ASSERT_EQ(rows.size(), 2u);
  // Row 1 was stored before the ALTERs, so its record holds only a. The other values come from the
  // column defaults: the quote doubled, the real printed with six decimals, and NULL where no
  // default was given.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "it''s", "-7", "2.500000", "NULL"}));
}

TEST(Rows, WideRecordsAndWideTables) {
  TempDir dir;
  std::string path = dir.Path("wide.db");
  std::string cols, vals;
  for (int i = 0; i < 300; ++i) {
    cols += (i ? ", c" : "c") + std::to_string(i);
    // Every third value is the 2-byte blob x'0102', and the others are the integers i × 1000.
    vals += (i ? ", " : "") + (i % 3 == 0 ? std::string("x'0102'") : std::to_string(i * 1000));
  }
  MakeDb(path, "CREATE TABLE w(" + cols + "); INSERT INTO w VALUES(" + vals + "); INSERT INTO w VALUES(" + vals + ");");
  Session s(path);
  Grid rows = s.Preview("w");
  // Each of the 300 columns adds at least one byte to the record header, so its length passes 127
  // and the length varint takes two bytes.
  EXPECT_EQ(rows, ExpectedPreview(path, "w")) << "a record header longer than 127 bytes decodes";
  EXPECT_EQ(s.frame.Grid().Columns().size(), 300u);
}

TEST(Rows, GridColumnsCaptionAndStatements) {
  TempDir dir;
  std::string path = dir.Path("grid.db");
  MakeDb(path,
         "CREATE TABLE a(id INTEGER PRIMARY KEY, b, c); CREATE TABLE e(x);"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 7) INSERT INTO a SELECT i, i, i FROM n;"
         "CREATE INDEX ia ON a(b);");
  Session s(path);
  s.Preview("a");
  // The integer primary key is captioned with the "< P.K >" marker.
  EXPECT_EQ(s.frame.Grid().Columns(), (std::vector<std::string>{"id< P.K >", "b", "c"}));
  EXPECT_EQ(s.frame.State().m_statusText, " a[7]");
  EXPECT_TRUE(s.Logged("Please wait while  a folder is scanning."));
  EXPECT_TRUE(s.Logged("Scanning process completed for folder:  a"));
  s.Preview("e");
  EXPECT_EQ(s.frame.Grid().Columns(), std::vector<std::string>{"x"}) << "the second table's columns replace the first's";
  EXPECT_EQ(s.frame.State().m_statusText, " e") << "no rows: no count";
  // An index item shows its stored statement, still without the closing parenthesis, and no rows.
  s.Preview("ia ON a");
  EXPECT_EQ(s.frame.StatementBox(), "CREATE INDEX ia ON a(b");
  EXPECT_EQ(s.frame.Grid().RowCount(), 0u);
  EXPECT_EQ(s.frame.State().m_statusText, " ia ON a");
}

TEST(Rows, LimitStopsTheWalk) {
  TempDir dir;
  std::string path = dir.Path("lim.db");
  MakeDb(path, "CREATE TABLE t(a); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 5000) INSERT INTO t SELECT i FROM n;");
  Session s(path);
  s.frame.SetRowLimit(10);
  EXPECT_EQ(s.Preview("t").size(), 10u);
  EXPECT_EQ(s.Engine().m_rowCount2, 11u) << "no row past the limit was decoded";
  EXPECT_EQ(s.frame.State().m_stopRequested, 0) << "the stop request is cleared after a preview";
}

namespace {

// File offset of the overflow pointer of the cell with this row id on a leaf page.
uint64_t OverflowPointerOf(const std::vector<uint8_t>& b, uint32_t page, uint32_t ps, int64_t rowid) {
  // Page offsets follow 1-based page numbers. The cell count at +3 and the pointer array at +8 fit
  // a leaf page other than page 1.
  const uint8_t* p = b.data() + uint64_t{page - 1} * ps;
  for (int j = 0; j < cell::Get16(p + 3); ++j) {
    uint16_t c = cell::Get16(p + 8 + 2 * j);
    uint64_t payload = 0, id = 0;
    int n1 = cell::ReadVarint(p + c, p + ps, payload);
    int n2 = cell::ReadVarint(p + c + n1, p + ps, id);
    // The overflow pointer follows the payload-size varint, the row id varint and the part of the
    // payload kept on the page. LocalPayload works out that part from the total size and the page
    // size.
    if (static_cast<int64_t>(id) == rowid) return uint64_t{page - 1} * ps + c + n1 + n2 + cell::LocalPayload(payload, ps);
  }
  // 0 means no cell on the page has that row id.
  return 0;
}

}  // namespace

TEST(RowsDamage, ZeroedOverflowPointerEndsThatRowOnly) {
  TempDir dir;
  std::string path = dir.Path("d.db");
  MakeDb(path,
         "PRAGMA page_size=512; CREATE TABLE t(id INTEGER PRIMARY KEY, s, after);"
         "INSERT INTO t VALUES(1, 'a', 1), (2, printf('%.*c', 2000, 'y'), 2), (3, 'c', 3);");
  uint32_t root = RootPage(path, "t");
  uint64_t at = OverflowPointerOf(ReadFile(path), root, 512, 2);
  ASSERT_NE(at, 0u);
  Overwrite(path, at, {0, 0, 0, 0});
  Session s(path);
  Grid rows = s.Preview("t");
  ASSERT_EQ(rows.size(), 3u);
  // Row 2 keeps its id, but loses both its text and the value after it.
  EXPECT_EQ(rows[1], std::vector<std::string>{"2"}) << "the row ends before the value it could not read";
  EXPECT_EQ(rows[2], (std::vector<std::string>{"3", "c", "3"}));
  int boxes = 0;
  for (const auto& t : s.ui.Texts()) boxes += t == "Corruption in file Cell content area";
  // The corruption is reported exactly once, not once per value.
  EXPECT_EQ(boxes, 1);
}

TEST(RowsDamage, CycleOfChildPointersAndTruncation) {
  TempDir dir;
  std::string path = dir.Path("d.db");
  MakeDb(path,
         "PRAGMA page_size=512; CREATE TABLE t(id INTEGER PRIMARY KEY, s);"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 400) "
         "INSERT INTO t SELECT i, 'r' || i FROM n;");
  const std::string clean = dir.Path("clean.db");
  WriteFile(clean, ReadFile(path));
  // A child pointer of the root that points at the root itself: the walk ends, no row twice.
  {
    uint32_t root = RootPage(path, "t");
    auto b = ReadFile(path);
    uint64_t start = uint64_t{root - 1} * 512;
    // A first byte of 5 marks an interior table page, which the child-pointer damage needs.
    ASSERT_EQ(b[start], 5);
    uint16_t firstCell = cell::Get16(b.data() + start + 12);
    Overwrite(path, start + firstCell, {0, 0, 0, static_cast<uint8_t>(root)});
    Session s(path);
    Grid rows = s.Preview("t");
    // The rows under the redirected child are lost, and every row that remains must appear only
    // once.
    EXPECT_LT(rows.size(), 400u);
    EXPECT_GT(rows.size(), 300u);
    std::set<std::string> ids;
    for (const auto& r : rows) EXPECT_TRUE(ids.insert(r[0]).second) << "row " << r[0] << " twice";
  }
  // The last page cut off: what lies on the pages that remain is still read.
  {
    WriteFile(path, ReadFile(clean));
    // Dropping the last 512 bytes removes exactly one page.
    Truncate(path, ReadFile(path).size() - 512);
    Session s(path);
    Grid rows = s.Preview("t");
    EXPECT_GT(rows.size(), 300u);
    EXPECT_LT(rows.size(), 400u);
  }
}
