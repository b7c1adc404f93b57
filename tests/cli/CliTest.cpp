/*
 * Runs the built lazulite command line through a shell and checks its exit status, stdout and
 * stderr for scan, preview and recover. Status is 0 on success, 1 for usage errors, missing files
 * or absent objects, and 2 for refused input or a refused overwrite. The tests also cover the JSON
 * and CSV shapes and the SQLite 2 input and output paths.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

#include "support/TestDb.h"

using namespace testing_support;

namespace {

struct CliRun {
  int status;
  std::string out;
};

// Runs the lazulite binary with no terminal on stdin; stderr is kept apart in err.
CliRun Lazulite(const std::string& args, const std::string& errFile = "/dev/null") {
  // stdin comes from /dev/null so the program sees no terminal; stderr goes to errFile so that out
  // holds only stdout.
  std::string cmd = std::string(LAZULITE_CLI) + " " + args + " </dev/null 2>" + errFile;
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  int rc = ::pclose(p);
  // A run ended by a signal reports status -1.
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, out};
}

std::string Slurp(const std::string& path) {
  auto b = ReadFile(path);
  return std::string(b.begin(), b.end());
}

}  // namespace

TEST(Cli, ExitStatusTellsUsageMissingAndRefused) {
  TempDir dir;
  WriteFile(dir.Path("junk"), std::vector<uint8_t>(2048, 'j'));
  struct Case {
    std::string args;
    int status;
    std::string stderrHas;
  } cases[] = {
      {"", 1, "no command"},
      {"frobnicate x", 1, "unknown command"},
      {"scan", 1, "wrong number"},
      {"scan " + dir.Path("absent"), 1, "Please select valid database file."},
      {"scan " + dir.Path("junk"), 2, "The Database content is not in its appropriate form"},
      {"scan --page-size x " + dir.Path("junk"), 1, "--page-size takes a whole number"},
  };
  // A 2048-byte file of one repeated byte is detected as badly formed and gets status 2, while a
  // bad --page-size value is a usage error even on that file.
  for (const Case& c : cases) {
    CliRun r = Lazulite(c.args, dir.Path("err"));
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_NE(Slurp(dir.Path("err")).find(c.stderrHas), std::string::npos) << c.args << "\n" << Slurp(dir.Path("err"));
  }
  // --help prints its usage to stdout with status 0.
  CliRun help = Lazulite("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("recover FILE"), std::string::npos);
}

TEST(Cli, ScanJsonHasTheWholeObjectModel) {
  TempDir dir;
  std::string path = dir.Path("s.db");
  MakeDb(path, "CREATE TABLE people (id INTEGER PRIMARY KEY, name varchar(30), photo BLOB); CREATE INDEX pn ON people(name);"
               "CREATE VIEW v AS SELECT name FROM people; CREATE TRIGGER tr AFTER INSERT ON people BEGIN SELECT 1; END;");
  CliRun r = Lazulite("scan --json " + path);
  EXPECT_EQ(r.status, 0);
  // Each piece is looked for as a substring, so the order of keys is not tested.
  for (const char* piece :
       {"\"format\":3", "\"encoding\":\"UTF-8\"", "\"page_size\":4096", "\"header_offset\":1", "\"page_count\":",
        "\"tables\":[{\"name\":\" people \",\"index\":0,\"key\":\"people +id< P.K >~name~photo~#2\"",
        "\"ddl\":\"create Table [people] ( [id]  INTEGER, [name] TEXT, [photo]  OLE Object )\"",
        "\"columns\":[\"INTEGER\",\"TEXT\",\"OLE Object\"]", "\"indexes\":[{\"name\":\" pn ON people\",\"index\":0,\"sql\":\"CREATE INDEX pn ON people(name\"}]",
        "\"views\":[{\"name\":\" v\"", "\"triggers\":[{\"name\":\"tr\"", "\"log\":[\"" })
    EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
  // --format overrides the detected format in the output.
  CliRun junk = Lazulite("scan --json " + path + " --format 2");
  EXPECT_NE(junk.out.find("\"format\":2"), std::string::npos);
}

TEST(Cli, PreviewCsvAndJson) {
  TempDir dir;
  std::string path = dir.Path("p.db");
  MakeDb(path, "CREATE TABLE t(a, b); INSERT INTO t VALUES(1, 'x,y'), (2, 'it''s'), (3, NULL);");
  CliRun csv = Lazulite("preview --csv " + path + " t");
  EXPECT_EQ(csv.status, 0);
  // A field with a comma is quoted, a single quote passes unchanged, and NULL prints as the word
  // NULL.
  EXPECT_EQ(csv.out, "a,b\n1,\"x,y\"\n2,it''s\n3,NULL\n");
  CliRun json = Lazulite("preview --json --limit 2 " + path + " t");
  EXPECT_NE(json.out.find("\"rows\":[[\"1\",\"x,y\"],[\"2\",\"it''s\"]]"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find("\"caption\":\" t[2]\""), std::string::npos) << json.out;
  // An unknown table name gives status 1.
  EXPECT_EQ(Lazulite("preview " + path + " nosuch").status, 1);
}

TEST(Cli, RecoverAsksBeforeReplacingAndNeverWithoutATerminal) {
  TempDir dir;
  std::string path = dir.Path("r.db");
  MakeDb(path, "CREATE TABLE t(a); INSERT INTO t VALUES(42);");
  // With no --output, the result goes to Repaired_ plus the input's name, in the same directory.
  CliRun first = Lazulite("recover --json " + path);
  EXPECT_EQ(first.status, 0);
  EXPECT_NE(first.out.find("\"tables\":[{\"name\":\"t\",\"rows_found\":1,\"rows_inserted\":1,\"rows_failed\":0}]"), std::string::npos)
      << first.out;
  std::string out = dir.Path("Repaired_r.db");
  WriteFile(out, {'k', 'e', 'e', 'p'});
  // An existing output with no terminal and no --yes is left untouched and gives status 2.
  CliRun again = Lazulite("recover " + path, dir.Path("err"));
  EXPECT_EQ(again.status, 2);
  EXPECT_EQ(Slurp(out), "keep");
  EXPECT_NE(Slurp(dir.Path("err")).find("no --yes"), std::string::npos);
  CliRun yes = Lazulite("recover --yes " + path);
  EXPECT_EQ(yes.status, 0);
  EXPECT_EQ(Query(out, "SELECT a FROM t"), std::vector<std::vector<std::string>>{{"42"}});
  // --output picks another path, and --only limits the save to the named table.
  CliRun elsewhere = Lazulite("recover --output " + dir.Path("other.db") + " --only t " + path);
  EXPECT_EQ(elsewhere.status, 0);
  EXPECT_EQ(Query(dir.Path("other.db"), "SELECT a FROM t"), std::vector<std::vector<std::string>>{{"42"}});
  EXPECT_EQ(Lazulite("recover --output " + path + " --yes " + path).status, 2) << "the damaged file is never the output";
}

TEST(Cli, Sqlite2FilesAndTheSqlite2Output) {
  TempDir dir;
  std::string path = dir.Path("basic.db");
  WriteFile(path, ReadFile(std::string(LAZULITE_TEST_DATA) + "/sqlite2/basic.db"));
  CliRun scan = Lazulite("scan --json " + path);
  EXPECT_EQ(scan.status, 0);
  EXPECT_NE(scan.out.find("\"format\":2"), std::string::npos);
  EXPECT_NE(scan.out.find("\"key\":\"people+id < P.K >~name ~age ~note ~#3\""), std::string::npos) << scan.out;
  std::string log = dir.Path("calls.log");
  ::setenv("FAKE_SQLITE2_LOG", log.c_str(), 1);
  ::setenv("FAKE_SQLITE2_FAIL", "", 1);
  CliRun out2 = Lazulite("recover --yes --output-format 2 --sqlite2-library " + std::string(FAKE_SQLITE2) + " " + path);
  EXPECT_EQ(out2.status, 0);
  // The logged insert shows the values written as quoted text, except for the integer key.
  EXPECT_NE(Slurp(log).find("exec insert into \"people\" values(1,'Alice','34','first row');"), std::string::npos);
  std::string v3 = dir.Path("v3.db");
  MakeDb(v3, "CREATE TABLE t(a)");
  EXPECT_EQ(Lazulite("recover --yes --output-format 2 " + v3).status, 1) << "the SQLite 2 output needs an SQLite 2 file";
}
