/*
 * Scans databases built by the sqlite3 library and pins the exact records the engine produces for
 * schema objects: the per-table key string, generated DDL, mapped column types and stored CREATE
 * text, along with tree items, their data indices and log lines. The cases cover table constraints
 * that must not become columns, quoted names, indexes, views, triggers, duplicate names,
 * overflowing records, deep schema trees, UTF-16 files, several page sizes and a header that
 * starts after leading junk.
 */
#include <gtest/gtest.h>

#include "engine/TableKey.h"
#include "engine/TextCodec.h"
#include "sqlite3/CellLayout.h"
#include "support/TestDb.h"

using namespace testing_support;

namespace {

// What one scanned table left at index 0 of the engine's parallel lists.
struct Found {
  std::string key, ddl;
  std::vector<std::string> columns;
};

// Scans a database holding one table made by createSql and returns what the scan recorded.
Found ScanOneTable(const std::string& createSql) {
  TempDir dir;
  std::string path = dir.Path("one.db");
  MakeDb(path, createSql);
  Session s(path);
  EXPECT_EQ(s.Engine().m_tableKeys.size(), 1u) << createSql;
  // Returning early keeps the indexing below from reading an empty list once the expectation above
  // has failed.
  if (s.Engine().m_tableKeys.empty()) return {};
  return {s.Engine().m_tableKeys[0], s.Engine().m_tableDdl[0], s.Engine().m_tableColumns[0]};
}

}  // namespace

TEST(Scan, PeopleExample) {
  TempDir dir;
  std::string path = dir.Path("people.db");
  MakeDb(path, "CREATE TABLE people (id INTEGER PRIMARY KEY, name varchar(30), photo BLOB)");
  Session s(path);
  ASSERT_EQ(s.Engine().m_tableKeys.size(), 1u);
  // The key holds the name and a blank, then '+', each column followed by '~' with the inline
  // INTEGER PRIMARY KEY column marked "< P.K >", then '#' and a trailing part.
  EXPECT_EQ(s.Engine().m_tableKeys[0], "people +id< P.K >~name~photo~#2");
  // varchar(30) maps to TEXT and BLOB to OLE Object, and names are put in brackets.
  EXPECT_EQ(s.Engine().m_tableDdl[0], "create Table [people] ( [id]  INTEGER, [name] TEXT, [photo]  OLE Object )");
  EXPECT_EQ(s.Engine().m_tableColumns[0], (std::vector<std::string>{"INTEGER", "TEXT", "OLE Object"}));
  // The stored CREATE text ends without its final ')'.
  EXPECT_EQ(s.Engine().m_tableSql[0], "CREATE TABLE people (id INTEGER PRIMARY KEY, name varchar(30), photo BLOB");
  EXPECT_TRUE(s.Logged("Table people is found"));
  // Tree item texts keep surrounding blanks; Find and Preview compare them trimmed.
  EXPECT_EQ(s.Names(s.frame.State().m_hTablesItem), std::vector<std::string>{" people "});
  EXPECT_EQ(s.ui.Texts(), std::vector<std::string>{"Scanning process for selected file has been completed successfully."});
}

TEST(Scan, ColumnListsAndTableConstraints) {
  // The cases check that table constraints (PRIMARY KEY, UNIQUE, FOREIGN KEY, CHECK, CONSTRAINT)
  // add no columns, that names merely starting with those words stay columns, that commas inside
  // parentheses don't split columns, and that only an inline INTEGER PRIMARY KEY gets the P.K
  // mark; types outside the mapping, such as INT, DECIMAL, REAL or none, come out as TEXT.
  struct Case {
    const char* sql;
    const char* keyColumns;  // the key between "+" and "#"
    std::vector<std::string> types;
  } cases[] = {
      {"CREATE TABLE t(a INTEGER, b TEXT, PRIMARY KEY (a, b))", "a~b~", {"INTEGER", "TEXT"}},
      {"CREATE TABLE t(a INTEGER, b TEXT, PRIMARY KEY(a))", "a~b~", {"INTEGER", "TEXT"}},
      {"CREATE TABLE t(a, b, UNIQUE (a, b))", "a~b~", {"TEXT", "TEXT"}},
      {"CREATE TABLE t(a, b, FOREIGN KEY (a) REFERENCES t(b))", "a~b~", {"TEXT", "TEXT"}},
      {"CREATE TABLE t(a, b, CHECK (a > b))", "a~b~", {"TEXT", "TEXT"}},
      {"CREATE TABLE t(a, b, CONSTRAINT pos CHECK (a > 0))", "a~b~", {"TEXT", "TEXT"}},
      {"CREATE TABLE t(checked INTEGER, check_date DATE, unique_id TEXT)", "checked~check_date~unique_id~", {"INTEGER", "DATE", "TEXT"}},
      {"CREATE TABLE t(a INTEGER CHECK (a IN (1,2)), b TEXT)", "a~b~", {"INTEGER", "TEXT"}},
      {"CREATE TABLE t(price DECIMAL(10,2), qty INTEGER)", "price~qty~", {"TEXT", "INTEGER"}},
      {"CREATE TABLE t([first name] TEXT, x)", "[first name]~x~", {"TEXT", "TEXT"}},
      {"CREATE TABLE t(\"first name\" TEXT, `last name` TEXT)", "\"first name\"~`last name`~", {"TEXT", "TEXT"}},
      {"CREATE TABLE t(id INTEGER NOT NULL PRIMARY KEY, v)", "id< P.K >~v~", {"INTEGER", "TEXT"}},
      {"CREATE TABLE t(id INTEGER NOT NULL, v, PRIMARY KEY (id))", "id~v~", {"INTEGER", "TEXT"}},
      {"CREATE TABLE t(id INT PRIMARY KEY, v)", "id~v~", {"TEXT", "TEXT"}},
      {"CREATE TABLE t(a TEXT DEFAULT 'x,y', b REAL DEFAULT (1.5))", "a~b~", {"TEXT", "TEXT"}},
      {"CREATE TABLE t(a nvarchar(50), b longvarchar, c blob, d yesno)", "a~b~c~d~", {"TEXT", "TEXT", "OLE Object", "YESNO"}},
  };
  for (const Case& c : cases) {
    Found f = ScanOneTable(c.sql);
    TableKey k = ParseTableKey(f.key);
    // Worked example: in "people +id< P.K >~name~photo~#2" the '+' is at 7 and the '#' at 29, so
    // the 21 characters between are "id< P.K >~name~photo~".
    std::string cols = f.key.substr(f.key.find('+') + 1, f.key.find('#') - f.key.find('+') - 1);
    EXPECT_EQ(cols, c.keyColumns) << c.sql;
    EXPECT_EQ(f.columns, c.types) << c.sql;
  }
}

TEST(Scan, GeneratedStatementNames) {
  std::pair<const char*, const char*> cases[] = {
      {"CREATE TABLE `%%`(a)", "create Table [%%] ( [a] TEXT )"},
      {"CREATE TABLE t([first name] TEXT)", "create Table [t] ( [firstname]  TEXT )"},
      {"CREATE TABLE \"my table\"(a INTEGER)", "create Table [mytable] ( [a]  INTEGER )"},
  };
  // In the generated DDL quoted names are put in brackets with their inner blanks removed, while
  // `%%` keeps its characters.
  for (auto [sql, ddl] : cases) EXPECT_EQ(ScanOneTable(sql).ddl, ddl) << sql;
}

TEST(Scan, QuotedTableNameKeepsItsBlank) {
  Found f = ScanOneTable("CREATE TABLE \"my table\" (a)");
  // The key's name part keeps the double quotes and a trailing blank, unlike the DDL above.
  EXPECT_EQ(ParseTableKey(f.key).name, "\"my table\" ");
}

TEST(Scan, IndexesViewsTriggersAndWhatIsIgnored) {
  TempDir dir;
  std::string path = dir.Path("kinds.db");
  MakeDb(path,
         "CREATE TABLE t(a, b UNIQUE, c, PRIMARY KEY(a, c));"
         "CREATE INDEX i3 ON t(a, b, c);"
         "CREATE UNIQUE INDEX u1 ON t(c);"
         "CREATE VIRTUAL TABLE r USING rtree(id, x0, x1);"
         "create view v1 as select a from t;"
         "CREATE TRIGGER tr1 AFTER INSERT ON t BEGIN SELECT 1; END;");
  Session s(path);
  const FrameState& st = s.frame.State();
  // The rtree's own shadow tables are plain tables; the virtual table itself is not listed.
  for (const auto& name : s.Names(st.m_hTablesItem)) EXPECT_EQ(name.find(" r "), std::string::npos) << name;
  // Index items show the index name followed by its table.
  EXPECT_EQ(s.Names(st.m_hIndexesItem), (std::vector<std::string>{" i3 ON t", " u1 ON t"}));
  EXPECT_EQ(s.Names(st.m_hViewsItem), std::vector<std::string>{" v1"});
  EXPECT_EQ(s.Names(st.m_hTriggersItem), std::vector<std::string>{"tr1"});
  ASSERT_EQ(s.Engine().m_indexSql.size(), 4u) << "three entries for i3, one for u1";
  EXPECT_EQ(s.Engine().m_indexSql[2], "CREATE INDEX i3 ON t(a, b, c");
  TreeItem i3 = s.Find("i3 ON t");
  // Tree item data is an index into m_indexSql, so this item must point at the entry holding the
  // whole CREATE INDEX text.
  EXPECT_EQ(s.frame.Tree().Data(i3), 2) << "the item carries the entry with the whole column list";
  EXPECT_EQ(s.Engine().m_viewSql[0], "CREATE VIEW v1 as select a from t");
  // The stored trigger text keeps its inner "SELECT 1;" but loses the statement's final ';'.
  EXPECT_EQ(s.Engine().m_triggerSql[0], "CREATE TRIGGER tr1 AFTER INSERT ON t BEGIN SELECT 1; END");
  EXPECT_TRUE(s.Logged("INDEX i3 is found"));
}

TEST(Scan, DuplicateNamesShowOnceWithTheLaterIndex) {
  TempDir dir;
  std::string path = dir.Path("dup.db");
  MakeDb(path, "CREATE TABLE a(x); CREATE TABLE b(y);");
  // Rename b to a in the stored text, as a damaged or hand-edited schema could hold it.
  auto bytes = ReadFile(path);
  std::string s(bytes.begin(), bytes.end());
  // "CREATE TABLE " is 13 characters, so at + 13 is the 'b'; rewriting it leaves two schema
  // records both naming table a.
  size_t at = s.find("CREATE TABLE b(y)");
  ASSERT_NE(at, std::string::npos);
  Overwrite(path, at + 13, {'a'});
  Session session(path);
  // Only one item is shown, its data is 1 (the later record), and m_tableMap keeps both indices
  // under the blank-padded name, later first.
  EXPECT_EQ(session.Names(session.frame.State().m_hTablesItem), std::vector<std::string>{" a"});
  EXPECT_EQ(session.frame.Tree().Data(session.Find("a")), 1);
  EXPECT_EQ(session.frame.State().m_tableMap.at(" a"), (std::vector<int>{1, 0}));
}

TEST(Scan, SchemaRecordSpillingOverTwoOverflowPages) {
  TempDir dir;
  std::string path = dir.Path("long.db");
  std::string cols;
  for (int i = 0; i < 60; ++i) cols += (i ? ", " : "") + std::string("column_number_") + std::to_string(i) + " INTEGER";
  // On 512-byte pages the sixty-column record overflows, so the column list must be read back
  // across overflow pages.
  MakeDb(path, "PRAGMA page_size=512; CREATE TABLE wide(" + cols + ")");
  Session s(path);
  ASSERT_EQ(s.Engine().m_tableColumns.size(), 1u);
  EXPECT_EQ(s.Engine().m_tableColumns[0].size(), 60u);
  EXPECT_EQ(s.Engine().m_tableSql[0], "CREATE TABLE wide(" + cols);
}

TEST(Scan, FiveHundredTablesInADeepSchemaTree) {
  TempDir dir;
  std::string path = dir.Path("many.db");
  std::string sql = "PRAGMA page_size=512;";
  // 500 tables on 512-byte pages need many schema pages, so the scan must walk interior pages
  // below page 1 to reach every leaf.
  for (int i = 0; i < 500; ++i) sql += "CREATE TABLE table_" + std::to_string(i) + "(id INTEGER PRIMARY KEY, v);";
  MakeDb(path, sql);
  Session s(path);
  auto names = s.Names(s.frame.State().m_hTablesItem);
  ASSERT_EQ(names.size(), 500u);
  // The first and last names check that leaves are visited in order.
  EXPECT_EQ(names.front(), " table_0");
  EXPECT_EQ(names.back(), " table_499");
}

TEST(Scan, Utf16DatabaseGivesTheSameTreeAsUtf8) {
  TempDir dir;
  std::string sql = "CREATE TABLE a(x INTEGER PRIMARY KEY, y); CREATE TABLE b(z); CREATE VIEW v AS SELECT 1;"
                    "CREATE TRIGGER t1 AFTER INSERT ON a BEGIN SELECT 1; END; CREATE INDEX ib ON b(z);";
  MakeDb(dir.Path("u8.db"), sql);
  MakeDb(dir.Path("u16.db"), "PRAGMA encoding='UTF-16le';" + sql);
  Session u8(dir.Path("u8.db"));
  Session u16(dir.Path("u16.db"));
  EXPECT_TRUE(u16.app.m_selUtf16);
  const FrameState& a = u8.frame.State();
  const FrameState& b = u16.frame.State();
  // Each group pair is compared item by item by trimmed text and data index, so both encodings
  // must produce the same order.
  for (auto [ga, gb] : {std::pair{a.m_hTablesItem, b.m_hTablesItem}, {a.m_hIndexesItem, b.m_hIndexesItem},
                        {a.m_hViewsItem, b.m_hViewsItem}, {a.m_hTriggersItem, b.m_hTriggersItem}}) {
    auto itemsA = u8.frame.Tree().Children(ga);
    auto itemsB = u16.frame.Tree().Children(gb);
    ASSERT_EQ(itemsA.size(), itemsB.size());
    for (size_t i = 0; i < itemsA.size(); ++i) {
      EXPECT_EQ(text::Trim(u8.frame.Tree().Text(itemsA[i])), text::Trim(u16.frame.Tree().Text(itemsB[i])));
      EXPECT_EQ(u8.frame.Tree().Data(itemsA[i]), u16.frame.Tree().Data(itemsB[i]));
    }
  }
  ASSERT_EQ(u16.Engine().m_tableKeys.size(), 2u);
  // The UTF-16 key, DDL and log line are pinned exactly, blank spacing included.
  EXPECT_EQ(u16.Engine().m_tableKeys[0], "a+x< P.K >~y~#2");
  EXPECT_EQ(u16.Engine().m_tableDdl[0], "create Table [a] ( [x]  INTEGER , [y] TEXT )");
  EXPECT_TRUE(u16.Logged("Table a  is found"));
}

TEST(Scan, PageSizesAndAHeaderFurtherIn) {
  TempDir dir;
  // No tweak is passed, so detection must find each page size from the file itself.
  for (int ps : {512, 4096, 65536}) {
    std::string path = dir.Path("ps" + std::to_string(ps));
    MakeDb(path, "PRAGMA page_size=" + std::to_string(ps) + "; CREATE TABLE t(a); INSERT INTO t VALUES(1);");
    Session s(path);
    EXPECT_EQ(s.app.m_selPageSize, static_cast<uint64_t>(ps));
    EXPECT_EQ(s.Engine().m_tableKeys.size(), 1u) << ps;
    EXPECT_EQ(s.Preview("t"), std::vector<std::vector<std::string>>{{"1"}}) << ps;
  }
  std::string path = dir.Path("offset.db");
  MakeDb(path, "CREATE TABLE t(a); INSERT INTO t VALUES('later');");
  // 4096 junk bytes put the SQLite header at byte 4096; the selection reports it 1-based as 4097
  // and the frame keeps it 0-based.
  PrependJunk(path, 4096);
  Session s(path);
  EXPECT_EQ(s.app.m_selHeaderOffset, 4097u);
  EXPECT_EQ(s.frame.State().m_headerOffset, 4096u) << "0-based after the scan";
  EXPECT_EQ(s.Preview("t"), std::vector<std::vector<std::string>>{{"later"}});
}
