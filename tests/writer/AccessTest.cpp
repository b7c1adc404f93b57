/*
 * Checks the export that writes recovered tables through ODBC into an Access-style destination.
 * The destination is a SQLite file reached through the SQLite3 ODBC driver, so each test can read
 * the result back with Query. A Session opens the source; the destination is set with
 * SetAccessConnection before SaveAll or Save runs. Further tests drive AccessExportSink over an
 * open AccessRecordset directly, stop a run mid-table, give a destination that cannot open, and
 * exercise ColumnMapping, whose saved changes rewrite the engine's stored CREATE TABLE text.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ColumnMapping.h"
#include "support/TestDb.h"
#include "writer/AccessExportSink.h"
#include "writer/AccessRecordset.h"

using namespace testing_support;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// An ODBC connection string for the SQLite3 driver with the file as database, so the written
// output stays a file Query can read.
std::string Connection(const std::string& path) { return "DRIVER=SQLite3;Database=" + path; }

// Every value with its type, as the library stores it.
Rows Typed(const std::string& path, const std::string& sql) { return Query(path, sql); }

}  // namespace

TEST(Access, Sqlite3TableExportedThroughOdbcAndReadBack) {
  TempDir dir;
  std::string path = dir.Path("src.db");
  MakeDb(path,
         "CREATE TABLE people(id INTEGER PRIMARY KEY, name TEXT, score REAL, photo BLOB, note);"
         "INSERT INTO people VALUES(1, 'O''Brien', 1.5, x'00ff10', NULL), (2, 'Zo\xC3\xAB', -2.25, x'', 'it''s'), (7, 'x', 0, NULL, 3);");
  std::string target = dir.Path("access.db");
  Session s(path);
  s.frame.SetAccessConnection(Connection(target));
  s.SaveAll();
  // The statement text is generated from the source columns: REAL and an untyped column become
  // TEXT, and BLOB becomes OleObject.
  EXPECT_EQ(Query(target, "SELECT sql FROM sqlite_master WHERE name='people'"),
            (Rows{{"CREATE TABLE [people] ( [id]  INTEGER, [name]  TEXT, [score] TEXT, [photo]  OleObject, [note] TEXT )"}}))
      << "the generated statement, with OLE Object made OleObject";
  // Reals come back as fixed text with six decimals (1.5 becomes 1.500000), blobs keep their
  // bytes, an empty blob stays X'', and the integer 3 in the untyped note column becomes the text
  // '3'.
  EXPECT_EQ(Typed(target, "SELECT id, name, score, quote(photo), quote(note) FROM people ORDER BY id"),
            (Rows{{"1", "O'Brien", "1.500000", "X'00FF10'", "NULL"}, {"2", "Zo\xC3\xAB", "-2.250000", "X''", "'it''s'"},
                  {"7", "x", "0", "NULL", "'3'"}}))
      << "a REAL 0 is stored as the constant 0, which is written as 0";
  EXPECT_TRUE(s.Logged("Total 3 Rows inserted in table successfully"));
}

TEST(Access, Sqlite2TableExportedThroughOdbc) {
  TempDir dir;
  std::string path = dir.Path("basic.db");
  // Copies a SQLite 2 sample file from the test data, since SQLite 3 cannot write that format.
  WriteFile(path, ReadFile(std::string(LAZULITE_TEST_DATA) + "/sqlite2/basic.db"));
  std::string target = dir.Path("access.db");
  Session s(path);
  s.frame.SetAccessConnection(Connection(target));
  s.frame.Tree().SetChecked(s.Find("people"), true);
  // Save runs on a worker, so the result is only read after WaitForWorker.
  s.frame.Save();
  s.frame.WaitForWorker();
  // All 21 rows arrive, including the largest id, 70001.
  EXPECT_EQ(Query(target, "SELECT count(*), max(id) FROM people"), (Rows{{"21", "70001"}}));
  EXPECT_EQ(Query(target, "SELECT name, quote(age) FROM people WHERE id = 3 OR id = 7 ORDER BY id"),
            (Rows{{"O'Brien", "45"}, {"Nobody Knows", "NULL"}}));
}

TEST(Access, AFieldThatCannotBeSetIsLoggedAndTheRowGoesOn) {
  TempDir dir;
  std::string target = dir.Path("access.db");
  MakeDb(target, "CREATE TABLE t(a TEXT, b TEXT)");
  AccessDatabase db;
  std::string error;
  ASSERT_TRUE(db.Open(Connection(target), &error)) << error;
  AccessRecordset rs(db);
  ASSERT_TRUE(rs.Open("t"));
  std::vector<std::string> log;
  // Field names are bracketed as the sink receives them; the middle one names a field the
  // destination table lacks and carries the primary key suffix.
  AccessExportSink sink(rs, {"[a]", "[nosuch< P.K >]", "[b]"}, false, [&](const std::string& e) { log.push_back(e); });
  const char* text = "kept";
  RowValue values[3];
  values[0].kind = ValueKind::Text;
  values[0].data = reinterpret_cast<const uint8_t*>(text);
  values[0].size = 4;
  // The integer value has no data because its field is never written.
  values[1].kind = ValueKind::Integer;
  values[2].kind = ValueKind::Null;
  // The missing field is logged and skipped while the row is still inserted, so InsertRow returns
  // true.
  EXPECT_TRUE(sink.InsertRow(values));
  rs.Close();
  db.Close();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("field nosuch is not in table t"), std::string::npos) << log[0];
  // Field b was given a Null value, so it reads back as NULL.
  EXPECT_EQ(Query(target, "SELECT a, quote(b) FROM t"), (Rows{{"kept", "NULL"}}));
}

TEST(Access, StopBetweenRowsAndAnUnavailableDestination) {
  TempDir dir;
  std::string path = dir.Path("s.db");
  // Two 50-row tables, so a stop at row 10 of the first leaves the second unwritten.
  MakeDb(path, "CREATE TABLE a(x); CREATE TABLE b(y); WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM k WHERE n < 50) "
               "INSERT INTO a SELECT n FROM k; INSERT INTO b SELECT x FROM a;");
  {
    std::string target = dir.Path("access.db");
    Session s(path);
    s.frame.SetAccessConnection(Connection(target));
    s.ui.onProgress = [&](uint64_t pos) {
      // Progress reports the row position, so stopping at 10 ends table a after ten rows.
      if (pos == 10) s.frame.Stop();
    };
    s.SaveAll();
    EXPECT_EQ(Query(target, "SELECT count(*) FROM a"), Rows{{"10"}});
    EXPECT_EQ(Query(target, "SELECT count(*) FROM sqlite_master WHERE name = 'b'"), Rows{{"0"}})
        << "a stop ends the table writing after the current table";
  }
  {
    Session s(path);
    // The driver name does not exist, so opening the destination fails before anything is written.
    s.frame.SetAccessConnection("DRIVER=NoSuchDriver;Database=" + dir.Path("never.db"));
    s.SaveAll();
    EXPECT_NE(s.ui.boxes.back().text.find("The Access destination cannot be opened: "), std::string::npos);
    EXPECT_TRUE(s.frame.LastSave().destinationFailed);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("never.db")));
    EXPECT_FALSE(std::filesystem::exists(dir.Path("Repaired_s.db"))) << "nothing is written";
    // The failure ends the run, so m_processRunning is back to 0.
    EXPECT_EQ(s.app.m_processRunning, 0);
  }
}

TEST(ColumnMapping, TheDialogsCases) {
  TempDir dir;
  std::string path = dir.Path("m.db");
  MakeDb(path, "CREATE TABLE t(a INTEGER PRIMARY KEY, b); CREATE TABLE [u v](c); CREATE VIEW w AS SELECT 1;");
  Session s(path);
  ColumnMapping m(s.frame);
  // w is a view, so Load refuses it.
  EXPECT_FALSE(m.Load(s.Find("w"))) << "only tables map";
  ASSERT_TRUE(m.Load(s.Find("t")));
  EXPECT_EQ(m.KeyColumns(), (std::vector<std::string>{"a< P.K >", "b"}));
  EXPECT_EQ(m.FoundTypes(), (std::vector<std::string>{"INTEGER", "TEXT"}));
  EXPECT_FALSE(m.ChangeType(1, "Y"));
  // ChangeType accepts only names from the type list; VARCHAR is refused like Y, and a box asks
  // the user to pick from the combo box.
  EXPECT_FALSE(m.ChangeType(1, "VARCHAR")) << "only the list's types";
  EXPECT_TRUE(s.ui.Saw("please select column type from combo box"));
  ASSERT_TRUE(m.ChangeType(1, "YesNO"));
  const std::string before = s.Engine().m_tableDdl[0];
  // The stored statement keeps the engine's original text until SaveChanges runs.
  EXPECT_EQ(before, "create Table [t] ( [a]  INTEGER, [b] TEXT )") << "a change alone has no effect";
  ASSERT_TRUE(m.SaveChanges());
  // SaveChanges rewrites the stored statement in a fixed form from the current types, here b
  // becoming YesNO.
  EXPECT_EQ(s.Engine().m_tableDdl[0], "Create Table [t] ([a] INTEGER , [b] YesNO )");
  EXPECT_TRUE(s.ui.Saw("Changes Done"));
  EXPECT_EQ(m.FindTablePosition("[u v]"), 2);
  // The bracketed and the bare name find the same table.
  EXPECT_EQ(m.FindTablePosition("u v"), 2);
  EXPECT_EQ(m.FindTablePosition("nothing"), 2) << "no match falls on the last table";
  ColumnMapping uv(s.frame);
  ASSERT_TRUE(uv.Load(s.Find("[u v]")));
  ASSERT_TRUE(uv.SaveChanges());
  EXPECT_EQ(s.Engine().m_tableDdl[1], "Create Table [uv] ([c] TEXT )");
  EXPECT_EQ(s.Engine().m_tableDdl[0], "Create Table [t] ([a] INTEGER , [b] YesNO )") << "the other table is untouched";
}
