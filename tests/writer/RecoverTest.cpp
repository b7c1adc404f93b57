/*
 * Recovers SQLite databases into a new "Repaired_" file beside the source and compares the result
 * with the source. Content and Objects read the schema and every quoted value, so both type and
 * bytes must match. ExpectSameDatabase combines them with an integrity check. The tests cover a
 * full round trip in two encodings, a zeroed page, stored statements that carry extra statements,
 * awkward names, constraint failures, the overwrite question, a stop mid-run, and a check that the
 * source file is never modified.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "support/TestDb.h"

using namespace testing_support;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Every row of a table with each value quoted by the library, so types and bytes both count.
Rows Content(const std::string& path, const std::string& table) {
  // Column 1 of each table_info row is the column name. For a table t(id, v) the query built is
  // SELECT rowid, quote("id"), quote("v") FROM "t" ORDER BY rowid, so a value 1 and a text '1'
  // compare as different.
  Rows info = Query(path, "PRAGMA table_info(\"" + table + "\")");
  std::string cols = "rowid";
  for (const auto& c : info) cols += ", quote(\"" + c[1] + "\")";
  return Query(path, "SELECT " + cols + " FROM \"" + table + "\" ORDER BY rowid");
}

Rows Objects(const std::string& path) {
  return Query(path, "SELECT type, name, tbl_name FROM sqlite_master ORDER BY type, name");
}

void ExpectSameDatabase(const std::string& source, const std::string& output) {
  EXPECT_EQ(Objects(output), Objects(source));
  // Internal sqlite_ tables are left out of the content check; sqlite_sequence is compared
  // separately where it matters.
  for (const auto& t : Query(source, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"))
    EXPECT_EQ(Content(output, t[0]), Content(source, t[0])) << t[0];
  // The output must also pass SQLite's own integrity check, not only match row by row.
  EXPECT_EQ(Query(output, "PRAGMA integrity_check"), Rows{{"ok"}});
}

// The edge cases covered include the 64-bit integer limits, -0.0 and 1e308, text with an embedded
// NUL, non-ASCII UTF-8, 3000-character texts on every hundredth row (larger than a 1024-byte page,
// so they overflow), empty and random blobs, an AUTOINCREMENT table with a deleted row, a
// composite key with UNIQUE and CHECK, two indexes, a view and a trigger.
const char* kEverything =
    "PRAGMA page_size=1024;"
    "CREATE TABLE items(id INTEGER PRIMARY KEY, i INT, r REAL, t TEXT, b BLOB, n);"
    "WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM k WHERE x < 3000) "
    "INSERT INTO items SELECT x, x * 7919 - 100000, x / 7.0, 'it''s ' || x || CASE WHEN x % 100 = 0 THEN printf('%.*c', 3000, 'z') ELSE '' END, "
    "CASE WHEN x % 3 = 0 THEN randomblob(x % 50) WHEN x % 3 = 1 THEN x'' END, NULL FROM k;"
    "INSERT INTO items VALUES(5000, 9223372036854775807, 1e-10, 'a' || char(0) || 'b', x'00', 0.1234567);"
    "INSERT INTO items VALUES(5001, -9223372036854775808, -0.0, '\xC3\xA9\xE4\xB8\xAD', NULL, 1e308);"
    "CREATE TABLE log(id INTEGER PRIMARY KEY AUTOINCREMENT, what TEXT NOT NULL);"
    "INSERT INTO log(what) VALUES('one'),('two'),('three'); DELETE FROM log WHERE id = 3;"
    "CREATE TABLE pairs(a, b, c TEXT UNIQUE, PRIMARY KEY (a, b), CHECK (a >= 0));"
    "INSERT INTO pairs VALUES(1, 2, 'x'), (3, 4, 'y');"
    "CREATE INDEX items_i ON items(i, r);"
    "CREATE UNIQUE INDEX items_t ON items(t);"
    "CREATE VIEW big AS SELECT id, t FROM items WHERE i > 1000;"
    "CREATE TRIGGER items_log AFTER INSERT ON items BEGIN INSERT INTO log(what) VALUES(new.t); END;";

}  // namespace

TEST(Recover, RoundTripsEveryObjectAndValue) {
  // UTF-16le stores text differently on disk, so each encoding runs the whole test in a fresh
  // directory.
  for (std::string encoding : {"UTF-8", "UTF-16le"}) {
    TempDir dir;
    std::string path = dir.Path("all.db");
    MakeDb(path, "PRAGMA encoding='" + encoding + "';" + kEverything);
    Session s(path);
    s.SaveAll();
    std::string out = dir.Path("Repaired_all.db");
    ASSERT_TRUE(std::filesystem::exists(out)) << encoding;
    ExpectSameDatabase(path, out);
    // sqlite_sequence must match so the AUTOINCREMENT counter still stands at 3 after row 3 was
    // deleted.
    EXPECT_EQ(Query(out, "SELECT * FROM sqlite_sequence"), Query(path, "SELECT * FROM sqlite_sequence")) << encoding;
    EXPECT_EQ(Query(out, "PRAGMA encoding"), Query(path, "PRAGMA encoding"));
    // 3007 entries are 3002 item rows, 2 log rows, 2 pair rows and 1 sqlite_sequence row. The
    // trigger is created after the inserts, so it adds none.
    for (const char* line : {"Creating Database", "Database have total 3007 Entries", "Table items contain 3002 rows",
                             "Total 3002 Rows inserted in table successfully", "Database Table created successfully",
                             "Database Index schema created successfully", "Database views created successfully",
                             "Database Triggers created successfully"})
      EXPECT_TRUE(s.Logged(line)) << encoding << ": " << line;
    EXPECT_EQ(s.app.m_saveMode, 0) << "a preview after the save must not write again";
    EXPECT_EQ(s.frame.Grid().RowCount(), 0u);
    const SaveReport& rep = s.frame.LastSave();
    // The four tables are items, log, pairs and sqlite_sequence, with items first.
    ASSERT_EQ(rep.tables.size(), 4u);
    EXPECT_EQ(rep.tables[0].rowsFound, 3002u);
    EXPECT_EQ(rep.tables[0].rowsInserted, 3002u);
    EXPECT_EQ(rep.tables[0].rowsFailed, 0u);
  }
}

TEST(Recover, DamagedCopyKeepsTheRowsOnTheOtherPages) {
  TempDir dir;
  std::string path = dir.Path("d.db");
  MakeDb(path, "PRAGMA page_size=1024; CREATE TABLE t(id INTEGER PRIMARY KEY, v);"
               "WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM k WHERE x < 2000) INSERT INTO t SELECT x, 'value ' || x FROM k;");
  auto leaves = Query(path, "SELECT count(*) FROM t");
  std::string damaged = dir.Path("z.db");
  WriteFile(damaged, ReadFile(path));
  // Zero one leaf in the middle of the table.
  uint32_t root = RootPage(path, "t");
  auto bytes = ReadFile(path);
  // Bytes 12 and 13 of a non-first page hold its first cell pointer in big-endian; with root 2
  // they are bytes 1036 and 1037.
  uint16_t cellOff = static_cast<uint16_t>((bytes[uint64_t{root - 1} * 1024 + 12] << 8) | bytes[uint64_t{root - 1} * 1024 + 13]);
  const uint8_t* c = bytes.data() + uint64_t{root - 1} * 1024 + cellOff;
  // An interior table cell starts with its 4-byte left child page number, which names the leaf to
  // zero.
  uint32_t leaf = (uint32_t{c[0]} << 24) | (c[1] << 16) | (c[2] << 8) | c[3];
  ZeroPage(damaged, 1024, leaf);
  Session s(damaged);
  s.SaveAll();
  Rows out = Content(dir.Path("Repaired_z.db"), "t");
  // One zeroed leaf of a 1024-byte page holds far fewer than 200 of these short rows, so most rows
  // must survive and at least one must be lost.
  EXPECT_GT(out.size(), 1800u);
  EXPECT_LT(out.size(), 2000u);
  Rows src = Content(path, "t");
  // Ids run 1 to 2000 with rowid equal to id, so each surviving row must equal the source row at
  // index rowid minus 1.
  for (const auto& row : out) EXPECT_EQ(row, src[std::stoul(row[0]) - 1]);
}

TEST(Recover, StoredStatementsCannotReachOutsideTheOutput) {
  TempDir dir;
  std::string path = dir.Path("h.db");
  std::string evil = dir.Path("evil.db");
  MakeDb(path,
         "CREATE TABLE t(a); INSERT INTO t VALUES(1);"
         "CREATE VIEW v AS SELECT a FROM t;"
         "CREATE VIEW w AS SELECT a FROM t;"
         "CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END;"
         "CREATE INDEX i ON t(a);"
         "PRAGMA writable_schema=ON;"
         "UPDATE sqlite_master SET sql = 'CREATE VIEW v AS SELECT a FROM t; ATTACH DATABASE ''" + evil +
             "'' AS x; CREATE TABLE x.y(z)' WHERE name = 'v';"
         "UPDATE sqlite_master SET sql = 'CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT 1; END; PRAGMA writable_schema=1' WHERE name = 'tr';");
  Session s(path);
  s.SaveAll();
  std::string out = dir.Path("Repaired_h.db");
  // The appended ATTACH never ran, so no file appears at that path.
  EXPECT_FALSE(std::filesystem::exists(evil));
  EXPECT_EQ(Content(out, "t"), Content(path, "t"));
  // v is dropped because its text carried extra statements, while w and the index are created
  // normally.
  EXPECT_EQ(Query(out, "SELECT name FROM sqlite_master WHERE type IN ('view','index') ORDER BY name"), (Rows{{"i"}, {"w"}}));
  EXPECT_TRUE(s.Logged("Error: the stored statement carries further statements, which were not run"));
  EXPECT_TRUE(std::filesystem::directory_iterator(dir.Root()) != std::filesystem::directory_iterator());
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Root())) files += e.is_regular_file();
  // No attach target, journal or temporary file may remain next to the source and the output.
  EXPECT_EQ(files, 2) << "only the source and the output";
}

TEST(Recover, TrailingStatementsAndAwkwardNames) {
  TempDir dir;
  std::string path = dir.Path("k.db");
  MakeDb(path,
         "CREATE TABLE \"a\"\"b]\"(x); INSERT INTO \"a\"\"b]\" VALUES('q''uote');"
         "CREATE TABLE [odd \"name\"](y); INSERT INTO [odd \"name\"] VALUES(2);"
         "CREATE VIEW v AS SELECT 1; CREATE VIEW u AS SELECT 2;"
         "PRAGMA writable_schema=ON;"
         "UPDATE sqlite_master SET sql = 'CREATE VIEW v AS SELECT 1; DROP TABLE t' WHERE name = 'v';"
         "UPDATE sqlite_master SET sql = 'CREATE VIEW u AS SELECT 2; -- a comment is fine' WHERE name = 'u';");
  Session s(path);
  s.SaveAll();
  std::string out = dir.Path("Repaired_k.db");
  // Table names holding quotes and brackets are recreated exactly.
  EXPECT_EQ(Query(out, "SELECT name FROM sqlite_master ORDER BY name"), (Rows{{"a\"b]"}, {"odd \"name\""}, {"u"}}));
  EXPECT_EQ(Query(out, "SELECT x FROM \"a\"\"b]\""), Rows{{"q'uote"}});
  EXPECT_EQ(Query(out, "SELECT y FROM [odd \"name\"]"), Rows{{"2"}});
  int errors = 0;
  for (const auto& l : s.Log()) errors += l.rfind("Error: ", 0) == 0;
  // Only v's refusal is logged as an error; the other names and u's comment produce none.
  EXPECT_EQ(errors, 1);
}

TEST(Recover, RowsThatBreakAConstraintAreCountedAndReported) {
  TempDir dir;
  std::string path = dir.Path("c.db");
  MakeDb(path,
         "CREATE TABLE t(a, b); INSERT INTO t VALUES(1, -5), (1, 2), (2, 3);"
         "PRAGMA writable_schema=ON;"
         "UPDATE sqlite_master SET sql = 'CREATE TABLE t(a UNIQUE, b CHECK (b > 0))' WHERE name = 't';");
  Session s(path);
  s.SaveAll();
  Rows out = Query(dir.Path("Repaired_c.db"), "SELECT a, b FROM t ORDER BY rowid");
  EXPECT_EQ(out, (Rows{{"1", "-5"}, {"2", "3"}})) << "CHECK is not enforced; the UNIQUE clash loses one row";
  EXPECT_TRUE(s.Logged("Total 2 Rows inserted in table successfully"));
  // The failure count and the first error message are logged for each table.
  EXPECT_TRUE(s.Logged("Table t: 1 rows could not be inserted. First error: UNIQUE constraint failed: t.a"));
  EXPECT_EQ(s.frame.LastSave().tables.at(0).rowsFailed, 1u);
}

TEST(Recover, OverwriteQuestionNothingCheckedAndTheSourceItself) {
  TempDir dir;
  std::string path = dir.Path("o.db");
  MakeDb(path, "CREATE TABLE t(a); INSERT INTO t VALUES(1);");
  std::string out = dir.Path("Repaired_o.db");
  WriteFile(out, {'o', 'l', 'd'});
  {
    Session s(path);
    s.ui.answer = false;
    s.SaveAll();
    // Declining the single overwrite question leaves the old file as it was.
    EXPECT_EQ(s.ui.questions, 1);
    EXPECT_EQ(ReadFile(out), (std::vector<uint8_t>{'o', 'l', 'd'}));
    auto log = s.Log();
    // The run ends right after counting entries, before any database is created.
    EXPECT_EQ(log.back(), "Database have total 1 Entries");
    EXPECT_TRUE(s.frame.LastSave().declined);
  }
  {
    Session s(path);
    // With the default answer the existing output is replaced.
    s.SaveAll();
    EXPECT_EQ(Content(out, "t"), Content(path, "t"));
  }
  {
    Session s(path);
    // Save without a chosen folder is refused with a box.
    EXPECT_FALSE(s.frame.Save());
    EXPECT_TRUE(s.ui.Saw("Please select folder to save data."));
  }
  {
    auto before = ReadFile(path);
    Session s(path);
    // Passing the source's own path is declined and leaves the source byte for byte.
    s.SaveAll(path);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(s.frame.LastSave().declined);
  }
}

TEST(Recover, StopDuringTheFirstOfThreeTables) {
  TempDir dir;
  std::string path = dir.Path("s.db");
  MakeDb(path,
         "CREATE TABLE a(x); CREATE TABLE b(y); CREATE TABLE c(z);"
         "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM k WHERE n < 500) "
         "INSERT INTO a SELECT n FROM k; INSERT INTO b SELECT x FROM a; INSERT INTO c SELECT x FROM a;"
         "CREATE INDEX ia ON a(x); CREATE VIEW v AS SELECT * FROM a; CREATE TRIGGER tr AFTER DELETE ON a BEGIN SELECT 1; END;");
  Session s(path);
  s.ui.onProgress = [&](uint64_t pos) {
    // A stop at the 100th row of table a still lets the run create every remaining object.
    if (pos == 100) s.frame.Stop();
  };
  s.SaveAll();
  std::string out = dir.Path("Repaired_s.db");
  EXPECT_EQ(Query(out, "SELECT name FROM sqlite_master ORDER BY name"), (Rows{{"a"}, {"b"}, {"c"}, {"ia"}, {"tr"}, {"v"}}));
  EXPECT_EQ(Query(out, "SELECT count(*) FROM a"), Rows{{"100"}}) << "the row whose progress stopped the run is the last";
  // Tables b and c are created but empty, hence the two "Total 0 Rows" lines.
  EXPECT_EQ(Query(out, "SELECT count(*) FROM b"), Rows{{"0"}});
  int zeros = 0;
  for (const auto& l : s.Log()) zeros += l == "Total 0 Rows inserted in table successfully";
  EXPECT_EQ(zeros, 2);
  EXPECT_EQ(Query(out, "PRAGMA integrity_check"), Rows{{"ok"}});
}

TEST(Recover, TheSourceIsNeverWritten) {
  TempDir dir;
  std::string path = dir.Path("ro.db");
  MakeDb(path, kEverything);
  auto before = ReadFile(path);
  struct stat st0 {};
  ::stat(path.c_str(), &st0);
  Session s(path);
  // A preview reads the source too, so both it and the save are checked against the file's bytes
  // and modification time.
  s.Preview("items");
  s.SaveAll();
  struct stat st1 {};
  ::stat(path.c_str(), &st1);
  EXPECT_EQ(ReadFile(path), before);
  // Equal mtime in seconds and nanoseconds shows the file was not even opened for writing and
  // rewritten with the same bytes.
  EXPECT_EQ(st0.st_mtim.tv_sec, st1.st_mtim.tv_sec);
  EXPECT_EQ(st0.st_mtim.tv_nsec, st1.st_mtim.tv_nsec);
}
