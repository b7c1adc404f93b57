/*
 * Opens SQLite 2 fixture files through Session and checks what the scan finds and what the preview
 * and the save produce. Intact fixtures are compared, value by value as text, with a dump of the
 * same data replayed into SQLite 3. Damaged fixtures check that rows before the damage survive,
 * that a big-endian copy reads like the original, and that random damage never makes a walk repeat
 * without end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "engine/TableKey.h"
#include "engine/TextCodec.h"
#include "support/TestDb.h"

using namespace testing_support;

namespace {

using Rows = std::vector<std::vector<std::string>>;

std::string Fixture(const std::string& name) { return std::string(LAZULITE_TEST_DATA) + "/sqlite2/" + name; }

// A private copy, so the output lands in a temporary folder.
std::string CopyFixture(const TempDir& dir, const std::string& name) {
  std::string path = dir.Path(name);
  std::filesystem::copy_file(Fixture(name), path);
  return path;
}

// The dump replayed into an SQLite 3 database, CHECK not enforced (SQLite 2 never did).
std::string DumpDb(const TempDir& dir, const std::string& name) {
  std::string path = dir.Path("dump_" + name + ".db");
  auto sql = ReadFile(Fixture(name + ".dump.sql"));
  MakeDb(path, "PRAGMA ignore_check_constraints=ON;" + std::string(sql.begin(), sql.end()));
  return path;
}

// Every value as text: SQLite 2 stores text only, and the dump writes numbers bare.
Rows AsText(const std::string& path, const std::string& table) {
  // Field 1 of each table_info row is the column name. Ordering by rowid makes both databases list
  // their rows alike.
  Rows info = Query(path, "PRAGMA table_info(\"" + table + "\")");
  std::string cols;
  for (const auto& c : info) cols += (cols.empty() ? "" : ", ") + std::string("CAST(\"") + c[1] + "\" AS TEXT)";
  return Query(path, "SELECT " + cols + " FROM \"" + table + "\" ORDER BY rowid");
}

}  // namespace

TEST(V2Fixtures, EveryIntactFileRecoversToItsDump) {
  // For each fixture, the file must be taken as version 1. The saved output must then match the
  // dump in table names, table rows, the other schema objects, and integrity, with no error
  // logged.
  for (const char* name : {"basic", "overflow", "multilevel", "constraints", "empty", "bigrow", "deepschema"}) {
    TempDir dir;
    std::string path = CopyFixture(dir, std::string(name) + ".db");
    Session s(path);
    EXPECT_EQ(s.app.m_selVersion, 1) << name;
    s.SaveAll();
    std::string out = dir.Path(std::string("Repaired_") + name + ".db");
    std::string dump = DumpDb(dir, name);
    Rows tables = Query(dump, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
    EXPECT_EQ(Query(out, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"), tables) << name;
    for (const auto& t : tables) EXPECT_EQ(AsText(out, t[0]), AsText(dump, t[0])) << name << "." << t[0];
    // Objects whose sql is NULL, such as automatic indexes, are left out on both sides.
    EXPECT_EQ(Query(out, "SELECT type, name FROM sqlite_master WHERE type != 'table' AND sql IS NOT NULL ORDER BY name"),
              Query(dump, "SELECT type, name FROM sqlite_master WHERE type != 'table' AND sql IS NOT NULL ORDER BY name"))
        << name;
    EXPECT_EQ(Query(out, "PRAGMA integrity_check"), Rows{{"ok"}}) << name;
    // rfind from position 0 is a prefix test, so no log line may begin with "Error".
    for (const auto& l : s.Log()) EXPECT_NE(l.rfind("Error", 0), 0u) << name << ": " << l;
  }
}

TEST(V2Scan, KeysGeneratedStatementsAndLogLines) {
  TempDir dir;
  Session s(CopyFixture(dir, "basic.db"));
  sqlite_base& e = s.Engine();
  ASSERT_GE(e.m_tableKeys.size(), 2u);
  // A key is the table name, then '+', then each column name followed by a space and '~', with "<
  // P.K >" after the primary key, and finally '#' and the root page.
  EXPECT_EQ(e.m_tableKeys[0], "people+id < P.K >~name ~age ~note ~#3");
  EXPECT_EQ(e.m_tableDdl[0], "create Table [people] ( [id] INTEGER , [name] TEXT , [age] INTEGER , [note] TEXT )");
  EXPECT_EQ(e.m_tableColumns[0], (std::vector<std::string>{"INTEGER", "TEXT", "INTEGER", "TEXT"}));
  // The stored CREATE text ends before its closing parenthesis, and so does each m_indexSql entry
  // below.
  EXPECT_EQ(e.m_tableSql[0], "CREATE TABLE people(id INTEGER PRIMARY KEY, name TEXT, age INTEGER, note TEXT");
  EXPECT_TRUE(s.Logged("Table people is found"));
  EXPECT_TRUE(s.Logged("Index people_age is found"));
  EXPECT_FALSE(s.Logged("Index people_name is found")) << "a unique index is not logged";
  ASSERT_EQ(e.m_indexSql.size(), 4u) << "one entry per indexed column";
  EXPECT_EQ(e.m_indexSql[3], "CREATE INDEX people_age_name ON people(age, name");
  // An index's tree item is named "index ON table" and carries that index's position in m_indexSql
  // as its data.
  EXPECT_EQ(s.frame.Tree().Data(s.Find("people_age_name ON people")), 3);
}

TEST(V2Scan, ConstraintsWordsAndParentheses) {
  TempDir dir;
  Session s(CopyFixture(dir, "constraints.db"));
  std::map<std::string, std::string> keys;
  for (const auto& k : s.Engine().m_tableKeys) keys[ParseTableKey(k).name] = k;
  EXPECT_EQ(keys.size(), 8u) << "the seven automatic indexes are passed over";
  EXPECT_EQ(s.Names(s.frame.State().m_hIndexesItem).size(), 0u);
  const std::string dump = DumpDb(dir, "constraints");
  // Constraint clauses must not be counted as columns: each key holds as many columns as
  // table_info lists.
  for (const auto& [name, key] : keys) {
    TableKey k = ParseTableKey(key);
    Rows info = Query(dump, "PRAGMA table_info(\"" + name + "\")");
    EXPECT_EQ(k.columns.size(), info.size()) << key;
  }
  EXPECT_NE(keys["files"].find("checksum"), std::string::npos) << keys["files"];
  // A column name that contains a space keeps its brackets in the key.
  EXPECT_NE(keys["person"].find("[first name] ~"), std::string::npos) << keys["person"];
}

TEST(V2Scan, DamagedKeywordsHeaderFurtherInAndByteOrder) {
  TempDir dir;
  {
    Session s(CopyFixture(dir, "damaged_keywords.db"));
    ASSERT_EQ(s.Engine().m_viewSql.size(), 1u);
    // A damaged first letter of CREATE still lets a view and a trigger be found. The text is kept
    // as it was read, and the saved view still works.
    EXPECT_EQ(s.Engine().m_viewSql[0].substr(0, 11), "%REATE VIEW");
    EXPECT_EQ(s.Engine().m_triggerSql[0].substr(0, 14), "&REATE TRIGGER");
    s.SaveAll();
    EXPECT_EQ(Query(dir.Path("Repaired_damaged_keywords.db"), "SELECT count(*) FROM adults"), Rows{{"16"}});
  }
  {
    Session s(CopyFixture(dir, "header_garbage.db"));
    // The header is found 4097 bytes into the file, past the leading bytes that do not belong to
    // it.
    EXPECT_EQ(s.app.m_selHeaderOffset, 4097u);
    EXPECT_EQ(s.Preview("people").size(), 21u);
  }
  {
    // The same database as a big-endian machine writes it: page and cell header integers swapped.
    std::string path = CopyFixture(dir, "basic.db");
    auto b = ReadFile(path);
    auto swap4 = [&](size_t at) { std::reverse(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4); };
    auto swap2 = [&](size_t at) { std::swap(b[at], b[at + 1]); };
    // The 4-byte header field at offset 48 is swapped, like every other multi-byte integer below.
    swap4(48);
    const size_t pages = b.size() / 1024;
    auto le16 = [&](size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); };
    // Page 0 holds the file header and is skipped. On each later 1024-byte page, cells are
    // followed from the offset at +4 through each cell's next offset at +6.
    for (size_t p = 1; p < pages; ++p) {
      size_t start = p * 1024;
      uint16_t cell = le16(start + 4);
      std::set<uint16_t> seen;
      // The walk stops at an offset below 8, a cell that would run past its page, or an offset
      // already seen, so a bad chain cannot loop.
      while (cell >= 8 && cell + 12 <= 1024 && seen.insert(cell).second) {
        size_t c = start + cell;
        // next and the sizes are read before the cell's fields are swapped, because afterwards
        // their bytes are in the other order.
        uint16_t next = le16(c + 6);
        // Two 16-bit sizes plus b[c+9] as bits 16 and up give the record size. Above 236, the 4
        // bytes at c+12+236 are swapped as well.
        bool overflow = (le16(c + 4) + le16(c + 10) + (b[c + 9] << 16)) > 236;
        if (overflow) swap4(c + 12 + 236);
        swap4(c);
        swap2(c + 4);
        swap2(c + 6);
        swap2(c + 10);
        cell = next;
      }
      // The page header is swapped last, after its first-cell offset has been used.
      swap4(start);
      swap2(start + 4);
      swap2(start + 6);
    }
    std::string be = dir.Path("big_endian.db");
    WriteFile(be, b);
    Session s(be);
    Session ref(Fixture("basic.db"));
    EXPECT_EQ(s.Preview("people"), ref.Preview("people"));
  }
}

TEST(V2Rows, PreviewTextsRowNumbersAndRowOrder) {
  TempDir dir;
  Session s(CopyFixture(dir, "basic.db"));
  Rows people = s.Preview("people");
  ASSERT_EQ(people.size(), 21u);
  std::set<std::string> ids;
  for (const auto& r : people) ids.insert(r[0]);
  EXPECT_TRUE(ids.count("70000") && ids.count("70001")) << "whole row numbers, not their low 16 bits";
  auto row = [&](const std::string& id) {
    for (const auto& r : people)
      if (r[0] == id) return r;
    return std::vector<std::string>{};
  };
  EXPECT_EQ(row("3")[1], "O''Brien");
  EXPECT_EQ(row("2")[3], "NULL");
  EXPECT_EQ(row("4")[3], "");
  // The 11-digit number stays exactly as written, since SQLite 2 keeps values as text.
  EXPECT_EQ(row("16")[2], "12345678901");
  // The log line runs the name, "have" and the count together, without spaces.
  EXPECT_TRUE(s.Logged("Table peoplehave21 entry"));
  // The root page's rows come first, then each child page's.
  EXPECT_EQ(s.frame.State().m_statusText, " people[21]");
  Session big(CopyFixture(dir, "multilevel.db"));
  Rows rows = big.Preview("big");
  EXPECT_EQ(rows.size(), 3000u);
  EXPECT_NE(rows.front()[0], "1") << "a three-level table lists its root's rows first";
}

TEST(V2Rows, OverflowRecordsAndCounting) {
  TempDir dir;
  Session s(CopyFixture(dir, "overflow.db"));
  Rows docs = s.Preview("docs");
  std::string dump = DumpDb(dir, "overflow");
  Rows expected = Query(dump, "SELECT id, title, replace(body, '''', '''''') FROM docs ORDER BY id");
  // The preview lists rows in page order, so it is sorted by numeric id first. The expected bodies
  // have their quotes doubled, the way the preview shows them.
  std::sort(docs.begin(), docs.end(), [](const auto& a, const auto& b) { return std::stoi(a[0]) < std::stoi(b[0]); });
  EXPECT_EQ(docs, expected);
  Session c(CopyFixture(dir, "constraints.db"));
  for (const char* t : {"enrolment", "product", "pair"}) c.frame.Tree().SetChecked(c.Find(t), true);
  EXPECT_EQ(c.Engine().CountRecords(), 8u);
  Session big(CopyFixture(dir, "bigrow.db"));
  Rows rows = big.Preview("blob_like");
  ASSERT_EQ(rows.size(), 3u);
  std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return std::stoi(a[0]) < std::stoi(b[0]); });
  EXPECT_EQ(rows, Query(DumpDb(dir, "bigrow"), "SELECT id, tag, body FROM blob_like ORDER BY id"))
      << "3-byte record offsets and 69 overflow pages";
}

TEST(V2Damage, WhatLiesBeforeTheDamageIsKept) {
  TempDir dir;
  {
    Session s(CopyFixture(dir, "zeroed_page.db"));
    // Only the rows of the zeroed page are lost: 2972 of the 3000 remain.
    EXPECT_EQ(s.Preview("big").size(), 2972u);
  }
  {
    Session s(CopyFixture(dir, "bad_overflow.db"));
    s.SaveAll();
    Rows r = Query(dir.Path("Repaired_bad_overflow.db"), "SELECT id, length(body) FROM docs WHERE id = 6");
    EXPECT_EQ(r, (Rows{{"6", "216"}})) << "the body keeps the bytes before the broken link";
    EXPECT_EQ(Query(dir.Path("Repaired_bad_overflow.db"), "SELECT count(*) FROM docs"), Rows{{"8"}});
  }
  {
    Session s(CopyFixture(dir, "truncated_last_page.db"));
    s.SaveAll();
    // Every row is still saved, although the file's last page is cut short.
    EXPECT_EQ(Query(dir.Path("Repaired_truncated_last_page.db"), "SELECT count(*) FROM big"), Rows{{"3000"}});
  }
}

TEST(V2Damage, RandomBytesAnywhereNeverCrash) {
  TempDir dir;
  auto clean = ReadFile(Fixture("basic.db"));
  // The fixed seed makes the 200 damaged files the same on every run.
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    auto b = clean;
    // Each round writes 16 random bytes, at offset 48 or beyond, so the bytes before 48 stay as
    // they were. Two writes may hit the same offset.
    for (int k = 0; k < 16; ++k) b[48 + rng() % (b.size() - 48)] = static_cast<uint8_t>(rng());
    std::string path = dir.Path("r.db");
    WriteFile(path, b);
    Session s(path);
    // WaitForWorker lets each table's preview finish before its row count is read.
    for (TreeItem t : s.frame.Tree().Children(s.frame.State().m_hTablesItem)) {
      s.frame.ClickItem(t);
      s.frame.WaitForWorker();
      EXPECT_LE(s.frame.Grid().RowCount(), 400u) << "no walk repeats rows without end";
    }
    EXPECT_EQ(s.app.m_processRunning, 0) << "every run ended";
  }
}
