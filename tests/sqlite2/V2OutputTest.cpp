/*
 * Runs a save to SQLite 2 output through CppSQLiteDB against the library at FAKE_SQLITE2. That
 * library appends each call to the file named in FAKE_SQLITE2_LOG and fails any statement that
 * contains the text in FAKE_SQLITE2_FAIL. V2Save sets both variables, copies basic.db and runs the
 * whole save in its constructor, so a test reads the log back with Calls and checks which
 * statements ran, in what order. Further tests cover the error code names, failures while opening,
 * and the single-statement check of StatementGuard.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "sqlite2/CppSQLiteDB.h"
#include "sqlite2/StatementGuard.h"
#include "support/TestDb.h"

using namespace testing_support;

namespace {

std::string Fixture(const std::string& name) { return std::string(LAZULITE_TEST_DATA) + "/sqlite2/" + name; }

// The calls the stand-in library recorded, one "what text" line each.
std::vector<std::string> Calls(const std::string& log) {
  auto b = ReadFile(log);
  std::vector<std::string> lines;
  std::string cur;
  // A last line without a newline is dropped, and an SQL text that holds a newline comes back as
  // several entries.
  for (char c : b) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  return lines;
}

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

struct V2Save {
  TempDir dir;
  std::string log = dir.Path("calls.log");
  std::unique_ptr<Session> s;

  // Both variables must be set before SaveAll, because the library reads them on every call. An
  // empty fail text matches nothing, since the library ignores an empty FAKE_SQLITE2_FAIL.
  explicit V2Save(const char* fail, const std::string& library = FAKE_SQLITE2) {
    ::setenv("FAKE_SQLITE2_LOG", log.c_str(), 1);
    ::setenv("FAKE_SQLITE2_FAIL", fail, 1);
    std::string path = dir.Path("basic.db");
    // Working on a copy keeps the fixture untouched and makes the output, Repaired_ plus the input
    // name, land in the temporary folder.
    std::filesystem::copy_file(Fixture("basic.db"), path);
    s = std::make_unique<Session>(path);
    // Setting m_outputVersion2 to 1 sends the save through the SQLite 2 library whose path is in
    // m_sqlite2Library.
    s->frame.State().m_outputVersion2 = 1;
    s->frame.State().m_sqlite2Library = library;
    s->SaveAll();
  }
};

}  // namespace

TEST(CppSQLite, ErrorCodeNamesAndTheClosedConnection) {
  // Codes 26 and -1 lie outside the known names and share UNKNOWN_ERROR, while 101 and 1000 each
  // have a name of their own.
  std::pair<int, const char*> names[] = {{0, "SQLITE_OK"}, {14, "SQLITE_CANTOPEN"}, {25, "SQLITE_RANGE"}, {26, "UNKNOWN_ERROR"},
                                         {-1, "UNKNOWN_ERROR"}, {101, "SQLITE_DONE"}, {1000, "CPPSQLITE_ERROR"}};
  for (auto [code, name] : names) EXPECT_STREQ(ErrorCodeName(code), name) << code;
  CppSQLiteDB db;
  try {
    db.Execute("SELECT 1");
    FAIL() << "no exception";
  } catch (const CppSQLiteException& e) {
    // A connection that was never opened throws code 1000. Message joins the code's name, the
    // number in brackets and the text.
    EXPECT_EQ(e.Code(), 1000);
    EXPECT_EQ(e.Message(), "CPPSQLITE_ERROR[1000]: Database not open");
  }
}

TEST(CppSQLite, OpenNamesWhatIsMissing) {
  struct Case {
    std::string library, path, message;
  } cases[] = {
      {"/nonexistent/libsqlite.so.0", "x.db", "cannot load the SQLite 2 library /nonexistent/libsqlite.so.0"},
      {FAKE_SQLITE2_PARTIAL, "x.db", "has no function sqlite_changes"},
      {FAKE_SQLITE2, "/unopenable/x.db", "SQLITE_CANTOPEN[14]: unable to open database file"},
  };
  // A missing library, a library that lacks a function and a path that cannot be opened are all
  // reported with code 14. Only the message tells them apart.
  for (const Case& c : cases) {
    CppSQLiteDB db;
    db.SetLibrary(c.library);
    try {
      db.Open(c.path);
      FAIL() << c.library;
    } catch (const CppSQLiteException& e) {
      EXPECT_EQ(e.Code(), 14);
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
  }
}

TEST(V2Output, StatementsInOrderWithTheRowQuoteRules) {
  V2Save save("");
  auto calls = Calls(save.log);
  ASSERT_GE(calls.size(), 3u);
  // Open comes first, with the output path, then a busy timeout of 60,000 ms, before any statement
  // runs.
  EXPECT_EQ(calls[0], "open " + save.dir.Path("Repaired_basic.db"));
  EXPECT_EQ(calls[1], "busy 60000");
  EXPECT_EQ(calls[2], "exec CREATE TABLE people(id INTEGER PRIMARY KEY, name TEXT, age INTEGER, note TEXT);");
  // In each insert the row id goes bare, and every other value is single-quoted, numbers included.
  // NULL stays bare and inner quotes are doubled. A row id above 65535 keeps all of its digits.
  EXPECT_TRUE(Has(calls, "exec insert into \"people\" values(1,'Alice','34','first row');"));
  EXPECT_TRUE(Has(calls, "exec insert into \"people\" values(2,'Bob','27',NULL);"));
  EXPECT_TRUE(Has(calls, "exec insert into \"people\" values(7,'Nobody Knows',NULL,'age is NULL');"));
  EXPECT_TRUE(Has(calls, "exec insert into \"people\" values(3,'O''Brien','45','name has a single quote');"));
  EXPECT_TRUE(Has(calls, "exec insert into \"people\" values(70000,'Peggy','44','rowid above 65535');"));
  // at gives a statement's index in the log, or the log's size when the statement is absent. The
  // checks below require tables, then indexes, then views.
  auto at = [&](const std::string& s) { return std::find(calls.begin(), calls.end(), s) - calls.begin(); };
  EXPECT_LT(at("exec CREATE TABLE people(id INTEGER PRIMARY KEY, name TEXT, age INTEGER, note TEXT);"),
            at("exec CREATE TABLE audit(id INTEGER PRIMARY KEY, person_id INTEGER, action TEXT);"));
  EXPECT_LT(at("exec CREATE TABLE audit(id INTEGER PRIMARY KEY, person_id INTEGER, action TEXT);"),
            at("exec CREATE INDEX people_age ON people(age);"));
  EXPECT_LT(at("exec CREATE INDEX people_age ON people(age);"),
            at("exec CREATE VIEW adults AS SELECT id, name, age FROM people WHERE age >= 18;"));
  EXPECT_TRUE(save.s->Logged("Database table schema created successfully"));
  EXPECT_TRUE(save.s->Logged("Total 21 Rows inserted in table successfully"));
  EXPECT_EQ(save.s->Log().back(), "Database Triggers created successfully");
}

TEST(V2Output, GeneratedStatementStandsInAndFailuresAreLogged) {
  {
    // Only the stored CREATE TABLE audit fails, so the generated bracketed statement runs in its
    // place and no error is logged.
    V2Save save("CREATE TABLE audit");
    auto calls = Calls(save.log);
    EXPECT_TRUE(Has(calls, "exec create Table [audit] ( [id] INTEGER , [person_id] INTEGER , [action] TEXT )"));
    EXPECT_FALSE(save.s->Logged("Error: Database not created."));
    EXPECT_TRUE(save.s->Logged("Total 21 Rows inserted in table successfully"));
  }
  {
    // "audit" matches both the stored and the generated statement, so the table is never made.
    V2Save save("audit");
    EXPECT_TRUE(save.s->Logged("Error: Database not created."));
    EXPECT_TRUE(save.s->Logged("Error: Trigger not created.")) << "the trigger's body names audit";
  }
  {
    // This fail text matches only the index statement.
    V2Save save("people_age ON");
    EXPECT_TRUE(save.s->Logged("Error: Index not created."));
  }
}

TEST(V2Output, AMissingLibraryEndsTheSaveInOrder) {
  // With the library missing, the save stops: a message box names the library, no process is left
  // running, no output file exists and no index step is logged.
  V2Save save("", "/nonexistent/libsqlite.so.0");
  EXPECT_TRUE(save.s->ui.boxes.back().text.find("cannot load the SQLite 2 library") != std::string::npos);
  EXPECT_EQ(save.s->app.m_processRunning, 0);
  EXPECT_FALSE(std::filesystem::exists(save.dir.Path("Repaired_basic.db")));
  EXPECT_FALSE(save.s->Logged("Database Index schema created successfully"));
}

// With trigger set, semicolons between BEGIN and END belong to the body. Neither CASE ... END nor
// a column named begin moves the body's end, and any statement after that END counts as a second
// one. In every mode, semicolons inside strings or quoted names, and trailing comments or empty
// statements, are allowed.
TEST(StatementGuard, OneStatementOnly) {
  struct Case {
    const char* sql;
    bool trigger, single;
  } cases[] = {
      {"CREATE TABLE t(a);", false, true},
      {"CREATE TABLE t(a); -- note", false, true},
      {"CREATE VIEW v AS SELECT 1; ATTACH DATABASE 'x' AS x", false, false},
      {"CREATE VIEW v AS SELECT ';'; ", false, true},
      {"CREATE VIEW v AS SELECT 1 AS \"a;b\"; /* c */ ;", false, true},
      {"CREATE TRIGGER t AFTER INSERT ON x BEGIN SELECT 1; SELECT CASE WHEN 1 THEN 2 END; END", true, true},
      {"CREATE TRIGGER t AFTER INSERT ON x BEGIN SELECT 1; END; DROP TABLE x", true, false},
      {"CREATE TRIGGER t AFTER INSERT ON x BEGIN SELECT 1 AS begin; END; PRAGMA x", true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSingleStatement(c.sql, c.trigger), c.single) << c.sql;
}
