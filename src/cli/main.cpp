// lazulite: the recovery run without a window. scan, preview and recover do what Open, a click
// and Save do in the desktop app, through the same frame model, and print the result.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/AppState.h"
#include "app/DatabaseSelection.h"
#include "app/ColumnMapping.h"
#include "app/MainFrameModel.h"
#include "cli/CliHost.h"
#include "cli/Json.h"
#include "engine/TextCodec.h"
#include "sqlite2/sqlite_ver2.h"

namespace {

// Printed by Usage, to stdout for --help and to stderr after an error; its options and exit codes
// are the ones main, RunPreview and RunRecover implement.
const char kUsage[] = R"(Usage: lazulite COMMAND FILE [options]

Salvages the contents of a damaged SQLite database file (SQLite 3, or the old SQLite 2.1
format). The file is read page by page and never written.

Commands:
  scan FILE                 Find the database header, check it, read every page header and walk
                            the schema; print the object tree (tables, indexes, views, triggers).
  preview FILE OBJECT       Scan, then show the rows of table OBJECT (the tree text with its blanks
                            trimmed), or the stored statement of an index, view or trigger.
  recover FILE              Scan, check every object (or those named with --only) and write them
                            into a new database "Repaired_<name>" beside FILE, then print the log.

Detection overrides (scan, preview, recover):
  --format 2|3              File generation: 2 for SQLite 2.1 files, 3 for SQLite 3.
  --encoding utf-8|utf-16   Text encoding of the database.
  --page-size N             Page size in bytes (a multiple of 512, up to 65536).
  --header-offset N         1-based position of the database header in the file (0 = start).

Options:
  --json                    Print one JSON object instead of text.
  --log FILE                Also write the log, UTF-16LE with CR LF lines, to FILE.
  --quiet                   Do not print information boxes on stderr.
  preview:  --index N       Pick the table whose tree item carries index N instead of OBJECT.
            --csv           Print the rows as CSV.
            --limit N       Stop after N rows (the walk stops too).
  recover:  --only NAME     Save only this object (repeatable).
            --output PATH   Write the rebuilt database to PATH (never the damaged file itself).
            --yes           Replace an existing output without asking. Without a terminal and
                            without --yes the answer is No: nothing is written, exit status 2.
            --output-format 2|3
                            Write an SQLite 3 database (default) or, from an SQLite 2 file, an
                            SQLite 2 database through the SQLite 2 library.
            --sqlite2-library PATH
                            The SQLite 2 library module to load (default libsqlite.so.0).
            --access CONNECTION
                            Write the tables into an ODBC data source (the Access destination),
                            e.g. "DRIVER=SQLite3;Database=/tmp/out.db"; indexes, views and
                            triggers still go to the rebuilt SQLite database. A destination that
                            cannot be opened is reported once, before anything is written.
            --map TABLE.COLUMN=TYPE
                            Before the save, give a column another type in the tables' generated
                            statements (repeatable). TYPE is one of: TEXT Memo Number INTEGER
                            double CURRENCY AUTONUMBER date OLEOBJECT time YesNO BINARY.

Message boxes are printed on stderr as "caption: text".
Exit status: 0 the run ended without an error box; 1 bad usage, or a missing or unreadable file;
2 a refused or damaged file, or an output that was not replaced.
)";

// pageSize, headerOffset and index stay -1 when not given and format stays 0, so main overrides
// the detected selection only for options actually passed; limit 0 means no row limit.
struct Options {
  std::string command, file, object;
  bool json = false, csv = false, yes = false, quiet = false;
  int format = 0;
  std::string encoding, logPath, output, sqlite2Library, access;
  std::vector<std::string> maps;
  int outputFormat = 3;
  int64_t pageSize = -1, headerOffset = -1, index = -1;
  uint64_t limit = 0;
  std::vector<std::string> only;
};

// Returns 1 after an error and 0 for --help, so callers can return its result as the exit status.
int Usage(const char* error) {
  if (error) std::fprintf(stderr, "lazulite: %s\n\n", error);
  std::fputs(kUsage, error ? stderr : stdout);
  return error ? 1 : 0;
}

// Accepts only text that strtoll reads to its end and that is not negative: "12" passes, while
// "12x", "" and "-1" fail.
bool ParseNumber(const char* s, int64_t& out) {
  char* end = nullptr;
  long long v = std::strtoll(s, &end, 10);
  if (!*s || *end || v < 0) return false;
  out = v;
  return true;
}

std::string ItemKind(int groupData) {
  switch (groupData) {
    case kTablesData: return "table";
    case kIndexesData: return "index";
    case kViewsData: return "view";
    case kTriggersData: return "trigger";
    default: return "";
  }
}

std::string MessagesJson(const CliHost& ui) {
  std::vector<std::string> items;
  for (const auto& m : ui.Messages())
    items.push_back("{\"caption\":" + Json::Quote(m.caption) + ",\"text\":" + Json::Quote(m.text) + "}");
  return Json::Array(items);
}

// Picks statement i of the group from the engine's UTF-8 lists, or from its UTF-16 lists converted
// to UTF-8 when utf16 is set; a negative index, an index past the list or another group gives an
// empty string.
std::string Statement(const sqlite_base& e, int groupData, int i, bool utf16) {
  auto pick = [&](const std::vector<std::string>& l8, const std::vector<std::u16string>& l16) -> std::string {
    if (i < 0) return {};
    if (utf16) return static_cast<size_t>(i) < l16.size() ? text::Utf16ToUtf8(l16[i]) : "";
    return static_cast<size_t>(i) < l8.size() ? l8[i] : "";
  };
  switch (groupData) {
    case kTablesData: return pick(e.m_tableSql, e.m_tableSqlW);
    case kIndexesData: return pick(e.m_indexSql, e.m_indexSqlW);
    case kViewsData: return pick(e.m_viewSql, e.m_viewSqlW);
    case kTriggersData: return pick(e.m_triggerSql, e.m_triggerSqlW);
    default: return {};
  }
}

std::string ScanJson(MainFrameModel& frame, const AppState& app, const CliHost& ui) {
  ObjectTree& tree = frame.Tree();
  const sqlite_base* e = frame.Engine();
  std::string out = "{\"file\":" + Json::Quote(app.m_selPath);
  // The selection counts generations as 1 and 2, so m_selVersion 2 prints format 3, 1 prints
  // format 2, and any other value prints null.
  out += ",\"format\":" + std::string(app.m_selVersion == 2 ? "3" : app.m_selVersion == 1 ? "2" : "null");
  out += ",\"encoding\":" + std::string(app.m_selUtf16 ? "\"UTF-16\"" : app.m_selUtf8 ? "\"UTF-8\"" : "null");
  out += ",\"page_size\":" + std::to_string(app.m_selPageSize);
  out += ",\"header_offset\":" + std::to_string(app.m_selHeaderOffset);
  out += ",\"page_count\":" + std::to_string(frame.State().m_pageCount);
  // The tree is read as root, then group items, then objects; each group's JSON key comes from its
  // item data.
  TreeItem root = tree.FirstChild(kNoItem);
  for (TreeItem group : tree.Children(root)) {
    int g = tree.Data(group);
    std::vector<std::string> items;
    for (TreeItem item : tree.Children(group)) {
      int i = tree.Data(item);
      std::string o = "{\"name\":" + Json::Quote(tree.Text(item)) + ",\"index\":" + std::to_string(i);
      // Only a table whose index lies inside m_tableKeys gets its key, DDL and column list; other
      // items carry just their statement.
      if (g == kTablesData && e && i >= 0 && static_cast<size_t>(i) < e->m_tableKeys.size()) {
        o += ",\"key\":" + Json::Quote(e->m_tableKeys[i]) + ",\"ddl\":" + Json::Quote(e->m_tableDdl[i]);
        o += ",\"sql\":" + Json::Quote(Statement(*e, g, i, e->m_utf16));
        o += ",\"columns\":" + Json::Strings(e->m_tableColumns[i]);
      } else if (e) {
        o += ",\"sql\":" + Json::Quote(Statement(*e, g, i, e->m_utf16));
      }
      items.push_back(o + "}");
    }
    static const char* kNames[] = {"tables", "indexes", "views", "triggers"};
    // kNames is indexed by kTablesData - g, so this relies on the four group constants being
    // consecutive and descending in the order tables, indexes, views, triggers; a group whose data
    // lies outside that range is left out.
    if (g <= kTablesData && g >= kTriggersData) out += ",\"" + std::string(kNames[kTablesData - g]) + "\":" + Json::Array(items);
  }
  // With no root the loop above saw no groups, so all four keys are written here as empty arrays.
  if (!root) out += ",\"tables\":[],\"indexes\":[],\"views\":[],\"triggers\":[]";
  out += ",\"messages\":" + MessagesJson(ui) + ",\"log\":" + Json::Strings(frame.LogList()) + "}";
  return out;
}

void PrintTree(ObjectTree& tree, TreeItem item, int depth) {
  for (TreeItem c : tree.Children(item)) {
    std::printf("%s%s\n", std::string(static_cast<size_t>(depth) * 2, ' ').c_str(), tree.Text(c).c_str());
    PrintTree(tree, c, depth + 1);
  }
}

// Quotes the field and doubles its quotes: a"b is written as "a""b".
std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;  // the common case, unchanged
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Finds the object a preview or --only names: the first item in tree order whose text, blanks
// trimmed, equals name.
TreeItem FindObject(ObjectTree& tree, const std::string& name) {
  TreeItem root = tree.FirstChild(kNoItem);
  // Only the objects two levels below the root are compared, so group items and the root itself
  // never match.
  for (TreeItem group : tree.Children(root))
    for (TreeItem item : tree.Children(group))
      if (text::Trim(tree.Text(item)) == name) return item;
  return kNoItem;
}

int RunPreview(const Options& o, MainFrameModel& frame, CliHost& ui) {
  ObjectTree& tree = frame.Tree();
  TreeItem item = kNoItem;
  // --index looks only among the children of the tables group and compares their item data; the
  // loop does not stop early, so the last child carrying that index is taken.
  if (o.index >= 0) {
    TreeItem tables = frame.State().m_hTablesItem;
    for (TreeItem c : tree.Children(tables))
      if (tree.Data(c) == o.index) item = c;
  } else {
    item = FindObject(tree, o.object);
  }
  if (item == kNoItem) {
    std::fprintf(stderr, "lazulite: no object %s in %s\n", o.index >= 0 ? ("with index " + std::to_string(o.index)).c_str() : ("named " + o.object).c_str(), o.file.c_str());
    return 1;
  }
  // The limit is set before the click because the preview runs on the worker that ClickItem
  // starts; WaitForWorker then blocks until that worker returns, so the grid is no longer growing
  // below.
  frame.SetRowLimit(o.limit);
  frame.ClickItem(item);
  frame.WaitForWorker();
  PreviewGrid& grid = frame.Grid();
  std::vector<std::string> columns = grid.Columns();
  std::string kind = ItemKind(tree.Data(tree.Parent(item)));
  const size_t rows = grid.RowCount();
  // JSON rows are written to stdout one at a time as ForEachRow hands them out, so a large table
  // is never held as one string; out is reused as the buffer for each piece.
  if (o.json) {
    std::string out = "{\"object\":" + Json::Quote(tree.Text(item)) + ",\"kind\":" + Json::Quote(kind);
    out += ",\"columns\":" + Json::Strings(columns) + ",\"rows\":[";
    std::fwrite(out.data(), 1, out.size(), stdout);
    bool firstRow = true;
    grid.ForEachRow(0, rows, [&](std::span<const std::string_view> cells) {
      out = firstRow ? "[" : ",[";
      firstRow = false;
      for (size_t c = 0; c < cells.size(); ++c) out += (c ? "," : "") + Json::Quote(std::string(cells[c]));
      out += ']';
      std::fwrite(out.data(), 1, out.size(), stdout);
    });
    out = "],\"caption\":" + Json::Quote(frame.State().m_statusText) + ",\"statement\":" + Json::Quote(frame.StatementBox());
    out += ",\"messages\":" + MessagesJson(ui) + ",\"log\":" + Json::Strings(frame.LogList()) + "}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
  } else if (kind != "table") {
    std::printf("%s\n", frame.StatementBox().c_str());
  } else if (o.csv) {
    std::string line;
    for (size_t c = 0; c < columns.size(); ++c) line += (c ? "," : "") + CsvField(columns[c]);
    std::printf("%s\n", line.c_str());
    grid.ForEachRow(0, rows, [&](std::span<const std::string_view> row) {
      line.clear();
      for (size_t c = 0; c < columns.size(); ++c) {
        if (c) line += ',';
        line += CsvField(c < row.size() ? std::string(row[c]) : std::string());
      }
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), stdout);
    });
  } else {
    // Widths start at the title lengths and grow with cell lengths from the first 1000 rows only,
    // each cell counted at most 40 bytes; longer cells are printed whole and push the rest of
    // their line right. Example: title "id" with cells of 5 and 60 bytes gives width 40.
    std::vector<size_t> width(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) width[c] = columns[c].size();
    for (size_t r = 0; r < rows && r < 1000; ++r)
      for (size_t c = 0; c < columns.size(); ++c) width[c] = std::max(width[c], std::min<size_t>(grid.Cell(r, c).size(), 40));
    std::string line;
    auto emit = [&](std::span<const std::string_view> cells) {
      line.clear();
      for (size_t c = 0; c < columns.size(); ++c) {
        std::string_view v = c < cells.size() ? cells[c] : std::string_view();
        if (c) line += " | ";
        line += v;
        if (width[c] > v.size()) line.append(width[c] - v.size(), ' ');
      }
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), stdout);
    };
    std::vector<std::string_view> titles(columns.begin(), columns.end());
    emit(titles);
    grid.ForEachRow(0, rows, emit);
    // The caption goes to stderr so that stdout holds only the table.
    std::fprintf(stderr, "%s\n", frame.State().m_statusText.c_str());
  }
  // CliHost keeps every box, so the status includes the ones the scan showed.
  return ui.ExitStatus();
}

int RunRecover(const Options& o, MainFrameModel& frame, CliHost& ui) {
  ObjectTree& tree = frame.Tree();
  TreeItem root = tree.FirstChild(kNoItem);
  // Without --only the root is checked, which checks every group and object below it; each name
  // given instead checks just that item and its subtree.
  if (o.only.empty()) {
    tree.SetChecked(root, true);
  } else {
    for (const std::string& name : o.only) {
      TreeItem item = FindObject(tree, name);
      // An unknown name ends the run with 1 before any mapping or save is done.
      if (item == kNoItem) {
        std::fprintf(stderr, "lazulite: no object named %s in %s\n", name.c_str(), o.file.c_str());
        return 1;
      }
      tree.SetChecked(item, true);
    }
  }
  // Column mappings, one table at a time, as the mapping dialog applies them.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> byTable;
  // dot is the first '.', eq the first '=' after it: t.c=INTEGER gives table t, column c and type
  // INTEGER, and a.b.c=TEXT gives table a with column b.c. A malformed entry ends the run with the
  // usage text and status 1.
  for (const std::string& m : o.maps) {
    size_t dot = m.find('.'), eq = m.find('=', dot == std::string::npos ? 0 : dot);
    if (dot == std::string::npos || eq == std::string::npos) return Usage("--map takes TABLE.COLUMN=TYPE");
    byTable[m.substr(0, dot)].push_back({m.substr(dot + 1, eq - dot - 1), m.substr(eq + 1)});
  }
  // Grouped by table so that each table's mapping is loaded once, given all its changes, then
  // saved once; std::map visits the tables in name order.
  for (const auto& [table, changes] : byTable) {
    ColumnMapping mapping(frame);
    // FindObject returns the first object with that name in any group; a failed Load is reported
    // as a missing table.
    if (!mapping.Load(FindObject(tree, table))) {
      std::fprintf(stderr, "lazulite: no table named %s in %s\n", table.c_str(), o.file.c_str());
      return 1;
    }
    for (const auto& [column, type] : changes) {
      int row = -1;
      for (size_t i = 0; i < mapping.KeyColumns().size(); ++i) {
        // A column matches by its name with the first and last character removed, or by its
        // key-column text with the 7-character "< P.K >" marker taken out and blanks trimmed; when
        // several rows match, the last one is used.
        std::string plain = mapping.ColumnNames()[i].substr(1, mapping.ColumnNames()[i].size() - 2);
        std::string written = mapping.KeyColumns()[i];
        if (size_t at = written.find("< P.K >"); at != std::string::npos) written.erase(at, 7);
        if (column == plain || column == text::Trim(written)) row = static_cast<int>(i);
      }
      if (row < 0) {
        std::fprintf(stderr, "lazulite: table %s has no column %s\n", table.c_str(), column.c_str());
        return 1;
      }
      if (!mapping.ChangeType(row, type)) return 1;
    }
    mapping.SaveChanges();
  }
  // The destination settings go into the frame before Save starts the save worker; empty strings
  // are passed on as they are.
  frame.SetAccessConnection(o.access);
  frame.State().m_outputPath = o.output;
  frame.State().m_sqlite2Library = o.sqlite2Library;
  frame.State().m_outputVersion2 = o.outputFormat == 2;
  // A version-2 output needs the SQLite 2 engine: when a file path is set and the engine is not an
  // sqlite_ver2, or there is none, the run stops with 1.
  if (o.outputFormat == 2 && frame.State().m_filePath.size() && dynamic_cast<sqlite_ver2*>(frame.Engine()) == nullptr) {
    std::fprintf(stderr, "lazulite: --output-format 2 needs an SQLite 2 file\n");
    return 1;
  }
  // A Save that is refused ends the run with 2 and prints no report.
  if (!frame.Save()) return 2;
  frame.WaitForWorker();
  const SaveReport& rep = frame.LastSave();
  // A destination that failed ends the run with 2 before anything is printed.
  if (rep.destinationFailed) return 2;
  if (o.json) {
    std::vector<std::string> tables;
    for (const auto& t : rep.tables)
      tables.push_back("{\"name\":" + Json::Quote(t.name) + ",\"rows_found\":" + std::to_string(t.rowsFound) +
                       ",\"rows_inserted\":" + std::to_string(t.rowsInserted) + ",\"rows_failed\":" + std::to_string(t.rowsFailed) + "}");
    auto objects = [](const std::vector<SaveReport::Object>& list) {
      std::vector<std::string> items;
      for (const auto& x : list) items.push_back("{\"name\":" + Json::Quote(x.name) + ",\"created\":" + (x.created ? "true" : "false") + "}");
      return Json::Array(items);
    };
    std::string out = "{\"output\":" + (rep.declined ? std::string("null") : Json::Quote(rep.output)) + ",\"tables\":" + Json::Array(tables);
    out += ",\"indexes\":" + objects(rep.indexes) + ",\"views\":" + objects(rep.views) + ",\"triggers\":" + objects(rep.triggers);
    out += ",\"messages\":" + MessagesJson(ui) + ",\"log\":" + Json::Strings(frame.LogList()) + "}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
  } else {
    for (const std::string& line : frame.LogList()) std::printf("%s\n", line.c_str());
  }
  // A declined replacement ends with 2, or with 1 when an Unreadable box was also shown.
  if (rep.declined) return ui.ExitStatus() == 1 ? 1 : 2;
  return ui.ExitStatus();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<std::string> positional;
  // Options and positional arguments may come in any order; any other argument starting with '-',
  // a lone '-' included, is an error.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the value whatever it looks like, so --log -x writes to a file
    // named -x; with no next argument it prints the usage and exits with 1 at once.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        Usage((std::string(name) + " needs a value").c_str());
        std::exit(1);
      }
      return argv[++i];
    };
    int64_t n = 0;
    if (a == "--help" || a == "-h") return Usage(nullptr);
    else if (a == "--json") o.json = true;
    else if (a == "--csv") o.csv = true;
    else if (a == "--yes") o.yes = true;
    else if (a == "--quiet") o.quiet = true;
    else if (a == "--log") o.logPath = value("--log");
    else if (a == "--output") o.output = value("--output");
    else if (a == "--only") o.only.push_back(value("--only"));
    else if (a == "--sqlite2-library") o.sqlite2Library = value("--sqlite2-library");
    else if (a == "--access") o.access = value("--access");
    else if (a == "--map") o.maps.push_back(value("--map"));
    else if (a == "--output-format") {
      std::string f = value("--output-format");
      if (f != "2" && f != "3") return Usage("--output-format takes 2 or 3");
      o.outputFormat = f == "2" ? 2 : 3;
    }
    else if (a == "--encoding") {
      // Upper-cased first, so utf-8, UTF-8 and Utf-16 are all accepted.
      o.encoding = text::ToUpperAscii(value("--encoding"));
      if (o.encoding != "UTF-8" && o.encoding != "UTF-16") return Usage("--encoding takes utf-8 or utf-16");
    } else if (a == "--format" || a == "--page-size" || a == "--header-offset" || a == "--index" || a == "--limit") {
      if (!ParseNumber(value(a.c_str()), n)) return Usage((a + " takes a whole number").c_str());
      if (a == "--format") {
        if (n != 2 && n != 3) return Usage("--format takes 2 or 3");
        o.format = static_cast<int>(n);
      } else if (a == "--page-size") o.pageSize = n;
      else if (a == "--header-offset") o.headerOffset = n;
      else if (a == "--index") o.index = n;
      else o.limit = static_cast<uint64_t>(n);
    } else if (!a.empty() && a[0] == '-') {
      return Usage(("unknown option " + a).c_str());
    } else {
      positional.push_back(a);
    }
  }
  if (positional.empty()) return Usage("no command");
  o.command = positional[0];
  if (o.command != "scan" && o.command != "preview" && o.command != "recover") return Usage(("unknown command " + o.command).c_str());
  // preview takes OBJECT only without --index: "preview f.db t" and "preview f.db --index 3" are
  // accepted, while "preview f.db t --index 3" is refused.
  size_t need = o.command == "preview" && o.index < 0 ? 3 : 2;
  if (positional.size() != need) return Usage("wrong number of arguments");
  o.file = positional[1];
  if (need == 3) o.object = positional[2];

  AppState app;
  CliHost ui;
  ui.assumeYes = o.yes;
  // --json implies quiet, so Info boxes appear only under "messages" in the JSON and not on
  // stderr.
  ui.quiet = o.quiet || o.json;
  ui.showProgress = o.command == "recover" && ::isatty(STDERR_FILENO);
  if (!o.logPath.empty() && !app.m_logFile.Open(o.logPath))
    std::fprintf(stderr, "lazulite: cannot write the log file %s\n", o.logPath.c_str());

  DatabaseSelection::Browse(app, ui, o.file);
  // Detection runs before any override is applied; a missing or unreadable file ends the run with
  // 1 here.
  if (ui.ExitStatus() == 1) return 1;
  // The inverse of ScanJson's mapping: --format 3 sets 2 and --format 2 sets 1.
  if (o.format) app.m_selVersion = o.format == 3 ? 2 : 1;
  if (o.encoding == "UTF-8") app.m_selUtf8 = true, app.m_selUtf16 = false;
  if (o.encoding == "UTF-16") app.m_selUtf16 = true, app.m_selUtf8 = false;
  if (o.headerOffset >= 0) app.m_selHeaderOffset = static_cast<uint64_t>(o.headerOffset);
  if (o.pageSize >= 0) app.m_selPageSize = static_cast<uint64_t>(o.pageSize);

  // The frame is built after the overrides because Open takes the selection from AppState; the
  // scan runs on a worker, so WaitForWorker must come before the tree is read.
  MainFrameModel frame(app, ui);
  frame.Open();
  frame.WaitForWorker();
  int status = ui.ExitStatus();
  // scan prints whatever tree was built, even after an error box, and returns that box's status.
  if (o.command == "scan") {
    if (o.json) std::printf("%s\n", ScanJson(frame, app, ui).c_str());
    else PrintTree(frame.Tree(), kNoItem, 0);
    return status;
  }
  if (status == 1) return 1;
  int rc = o.command == "preview" ? RunPreview(o, frame, ui) : RunRecover(o, frame, ui);
  // An error box from the scan still makes an otherwise successful command end with 2: scan status
  // 2 with rc 0 gives 2, while rc 1 stays 1.
  return std::max(rc, status == 2 && rc == 0 ? 2 : rc);
}
