/*
 * Runs the main window's work apart from any toolkit. Open, ClickItem and Save each refuse while
 * AppState's running flag is set; otherwise they raise the flag and start one worker (ScanWorker,
 * PreviewWorker or SaveWorker), which lowers it when done. ScanWorker builds a root with four
 * group items whose data tags the kind, and each child's data indexes the engine's per-object
 * lists used by preview and save. The log list and statement are shared with the front end under
 * m_textMutex, and m_state's stop flag ends workers early.
 */
#include "app/MainFrameModel.h"

#include <cinttypes>

#include "app/CreateEngine.h"
#include "engine/TableKey.h"
#include "engine/TextCodec.h"
#include "writer/AccessExportSink.h"
#include "writer/AccessRecordset.h"

MainFrameModel::MainFrameModel(AppState& app, UiHost& ui) : m_app(app), m_ui(ui) {}

MainFrameModel::~MainFrameModel() {
  // Requests a stop and then joins, so no worker keeps using members that are being destroyed.
  m_state.m_stopRequested = 1;
  WaitForWorker();
}

void MainFrameModel::WaitForWorker() {
  if (m_worker.joinable()) m_worker.join();
}

std::vector<std::string> MainFrameModel::LogList() const {
  std::lock_guard lock(m_textMutex);
  return m_logList;
}

std::string MainFrameModel::StatementBox() const {
  std::lock_guard lock(m_textMutex);
  return m_statement;
}

void MainFrameModel::SetStatement(const std::string& text) {
  std::lock_guard lock(m_textMutex);
  m_statement = text;
}

void MainFrameModel::AppendLog(const std::string& text) {
  int row;
  {
    std::lock_guard lock(m_textMutex);
    // Open resets the counter but not the list, so a new file's lines are inserted from the top,
    // above the old ones: with five old lines, the first new line goes to position 0.
    row = m_state.m_logLineCount++;
    size_t at = std::min<size_t>(static_cast<size_t>(row), m_logList.size());
    m_logList.insert(m_logList.begin() + static_cast<std::ptrdiff_t>(at), text);
  }
  // The file write and the front-end notice happen after the lock is released.
  m_app.m_logFile.WriteLine(text);
  m_ui.LogLineAdded(row, text);
}

void MainFrameModel::OwnedMessageBox(const std::string& text, const std::string& caption) {
  m_ui.ShowMessage(text, caption, MessageKind::Error);
}

void MainFrameModel::AppMessageBox(const std::string& text) { m_ui.ShowMessage(text, kAppTitle, MessageKind::Error); }

TreeItem MainFrameModel::TreeInsert(TreeItem parent, const std::string& text, InsertPlace place) {
  return m_tree.Insert(parent, text, place == InsertPlace::First);
}

void MainFrameModel::GridAddRow(std::span<const std::string_view> cells) {
  m_grid.AddRow(cells);
  // A limit of 0 means no limit; with 100, the 100th row raises the stop flag, which PreviewWorker
  // clears afterwards.
  if (m_rowLimit && m_grid.RowCount() >= m_rowLimit) m_state.m_stopRequested = 1;
}

void MainFrameModel::ReleaseFileState() {
  // The worker is joined first because it uses the engine and reader that are dropped next.
  WaitForWorker();
  m_engine.reset();
  m_reader.reset();
  m_state.m_pReader = nullptr;
  m_state.m_tableMap.clear();
  m_state.m_indexMap.clear();
  m_state.m_viewMap.clear();
  m_state.m_triggerMap.clear();
}

bool MainFrameModel::Open() {
  if (m_app.m_processRunning) {
    m_ui.ShowMessage("Please wait for the running process.", kAppTitle, MessageKind::Info);
    return false;
  }
  // Joins any earlier worker and drops the previous file's engine, reader and object maps before
  // the new selection is copied in.
  ReleaseFileState();
  m_app.m_processRunning = 1;
  m_state.m_filePath = m_app.m_selPath;
  m_state.m_engineVersion = m_app.m_selVersion;
  m_state.m_headerOffset = m_app.m_selHeaderOffset;
  m_state.m_pageSize = m_app.m_selPageSize;
  m_state.m_pageCount = m_app.m_selPageCount;
  m_state.m_logLineCount = 0;
  m_state.m_stopRequested = 0;
  m_state.m_scanning = 0;
  m_state.m_outputVersion2 = 0;
  m_state.m_logOpen = true;
  m_state.m_hTablesItem = m_state.m_hIndexesItem = m_state.m_hViewsItem = m_state.m_hTriggersItem = kNoItem;
  m_tree.Clear();
  SetStatement("");
  m_grid.Clear();
  m_state.m_statusText = m_state.m_filePath;
  m_ui.CaptionText(m_state.m_filePath);
  m_ui.ProgressVisible(true);
  AppendLog(m_state.m_filePath + " File is selected for recovery....");
  StartWorker([this] { ScanWorker(); });
  return true;
}

void MainFrameModel::ScanWorker() {
  m_grid.ClearColumns();
  m_app.m_previewColumns = 0;
  m_reader.reset();
  std::string reason;
  m_reader = CreateReader(m_state.m_filePath, &reason);
  // m_pReader is a plain copy of the owned pointer; ReleaseFileState nulls it along with the
  // owner.
  m_state.m_pReader = m_reader.get();
  if (!m_reader) {
    m_ui.ProgressVisible(false);
    AppendLog("The file cannot be opened for reading: " + reason);
    m_ui.ShowMessage("The Database file used in another prog", "File_LOCKED", MessageKind::Unreadable);
    m_app.m_processRunning = 0;
    return;
  }
  m_grid.Clear();
  // A zero page size cannot divide the length below, so the scan ends here with the running flag
  // lowered.
  if (m_state.m_pageSize == 0) {
    m_ui.ProgressVisible(false);
    m_ui.ShowMessage("There is an error to open Database file", "Can't be parsed", MessageKind::Error);
    m_app.m_processRunning = 0;
    return;
  }
  uint64_t length = m_reader->m_length;
  // The offset is 1-based, so this keeps the bytes from the header to the end: a 10000-byte file
  // with its header at 101 leaves 9900 bytes, which is 9 pages of 1024.
  if (m_state.m_headerOffset != 0) length = length >= m_state.m_headerOffset ? length - m_state.m_headerOffset + 1 : 0;
  m_state.m_pageCount = length / m_state.m_pageSize;

  // The group items' data values are what PreviewWorker, the save code and ColumnMapping::Load
  // read to tell tables from indexes, views and triggers.
  TreeItem root = m_tree.Insert(kNoItem, m_state.m_filePath, false);
  m_tree.SetData(root, kRootData);
  m_state.m_hTablesItem = m_tree.Insert(root, "TABLES  ", false);
  m_tree.SetData(m_state.m_hTablesItem, kTablesData);
  m_state.m_hIndexesItem = m_tree.Insert(root, "INDEXES  ", false);
  m_tree.SetData(m_state.m_hIndexesItem, kIndexesData);
  m_state.m_hViewsItem = m_tree.Insert(root, "VIEWS  ", false);
  m_tree.SetData(m_state.m_hViewsItem, kViewsData);
  m_state.m_hTriggersItem = m_tree.Insert(root, "TRIGGERS  ", false);
  m_tree.SetData(m_state.m_hTriggersItem, kTriggersData);
  m_app.m_saveMode = 0;

  // An unknown generation returns with the empty groups built and no completion message.
  if (m_state.m_engineVersion != 1 && m_state.m_engineVersion != 2) {
    m_ui.ProgressVisible(false);
    m_app.m_processRunning = 0;
    return;
  }
  m_engine = CreateEngine(m_state.m_engineVersion);
  if (m_engine) {
    if (m_app.m_selUtf8) m_engine->m_utf8 = true;
    if (m_app.m_selUtf16) m_engine->m_utf16 = true;
    m_engine->m_pFrame = this;
    AppendLog(" File is Parsing ");
    m_state.m_scanning = 1;
    m_engine->ScanFile(m_state.m_filePath);
    m_state.m_scanning = 0;
  } else {
    m_ui.ShowMessage("This file generation cannot be read yet.", kAppTitle, MessageKind::Error);
  }
  const char* done = "Scanning process for selected file has been completed successfully.";
  m_ui.ShowMessage(done, kAppTitle, MessageKind::Info);
  AppendLog(done);
  m_ui.ProgressVisible(false);
  m_tree.Expand(root);
  // Cleared after each scan, so a later ScanWorker without a fresh Open fails the version check.
  m_state.m_engineVersion = 0;
  m_app.m_processRunning = 0;
}

bool MainFrameModel::ClickItem(TreeItem item) {
  if (m_app.m_processRunning) {
    m_ui.ShowMessage("Please wait for the running process.", kAppTitle, MessageKind::Info);
    return false;
  }
  // A worker ended by Stop may still be running after the flag was lowered, so it is joined before
  // a new one starts.
  WaitForWorker();
  m_app.m_processRunning = 1;
  m_previewItem = item;
  m_grid.Clear();
  SetStatement("");
  std::string text = m_tree.Text(item);
  m_ui.CaptionText(text);
  AppendLog("Please wait while " + text + " folder is scanning.");
  m_ui.ProgressVisible(true);
  m_ui.ProgressPos(0);
  StartWorker([this, item] { PreviewWorker(item); });
  return true;
}

void MainFrameModel::PreviewWorker(TreeItem item) {
  auto finish = [&] {
    m_ui.ProgressVisible(false);
    m_app.m_processRunning = 0;
  };
  // Every exit goes through finish, so the progress bar is hidden and the running flag lowered
  // even when nothing is shown.
  if (!m_engine) return finish();
  m_engine->m_rowCount2 = 0;
  m_grid.Clear();
  SetStatement("");
  m_grid.ClearColumns();
  m_app.m_previewColumns = 0;
  std::string text = m_tree.Text(item);
  TreeItem parent = m_tree.Parent(item);
  if (parent == kNoItem) return finish();
  int kind = m_tree.Data(parent);
  // The parent's data picks the kind, and the item's data is the index into that kind's lists.
  int index = m_tree.Data(item);
  if (kind == kTablesData) {
    if (index >= 0 && static_cast<size_t>(index) < m_engine->m_tableKeys.size()) {
      TableKey key = ParseTableKey(m_engine->m_tableKeys[static_cast<size_t>(index)]);
      for (const std::string& c : key.columns) {
        m_grid.AddColumn(c);
        ++m_app.m_previewColumns;
      }
      m_engine->LoadTableRows(m_state.m_filePath, key.rootPage, m_app.m_previewColumns, key.name, key.pkMarker);
      // Clears the stop that GridAddRow raises at the row limit, so it does not end the next run.
      m_state.m_stopRequested = 0;
    }
  } else if (kind == kIndexesData || kind == kViewsData || kind == kTriggersData) {
    const auto& list8 = kind == kIndexesData ? m_engine->m_indexSql : kind == kViewsData ? m_engine->m_viewSql : m_engine->m_triggerSql;
    const auto& list16 = kind == kIndexesData ? m_engine->m_indexSqlW : kind == kViewsData ? m_engine->m_viewSqlW : m_engine->m_triggerSqlW;
    // The UTF-8 list is read when the selection was UTF-8, else the UTF-16 list; with neither flag
    // set the statement stays empty.
    if (m_app.m_selUtf8) {
      if (index >= 0 && static_cast<size_t>(index) < list8.size()) SetStatement(text::DecodeUtf8(list8[static_cast<size_t>(index)]));
    } else if (m_app.m_selUtf16) {
      if (index >= 0 && static_cast<size_t>(index) < list16.size()) SetStatement(text::Utf16ToUtf8(list16[static_cast<size_t>(index)]));
    }
  } else {
    return finish();
  }
  size_t count = m_grid.RowCount();
  // An empty grid leaves the item text as it is; 12 rows give "text[12]".
  std::string label = count < 1 ? text : text + "[" + std::to_string(count) + "]";
  m_state.m_statusText = label;
  m_ui.CaptionText(label);
  AppendLog("Scanning process completed for folder: " + text);
  finish();
}

bool MainFrameModel::Save() {
  if (m_app.m_processRunning) {
    m_ui.ShowMessage("Please wait for the running process.", kAppTitle, MessageKind::Info);
    return false;
  }
  // A stopped worker may still be finishing; it owns the engine until it has.
  WaitForWorker();
  if (m_tree.CountChecked() == 0) {
    m_ui.ShowMessage("Please select folder to save data.", kAppTitle, MessageKind::Info);
    return false;
  }
  if (!m_engine) return false;
  m_app.m_processRunning = 1;
  m_state.m_stopRequested = 0;
  m_ui.ProgressVisible(true);
  StartWorker([this] { SaveWorker(); });
  return true;
}

void MainFrameModel::SaveWorker() {
  m_report = SaveReport{};
  m_outputFailed = false;
  // An empty connection string keeps tables on the SQLite output; a non-empty one sends them to
  // m_access.
  if (!m_accessConnection.empty()) {
    // An unavailable destination is said once, before anything is written.
    std::string error;
    if (!m_access.Open(m_accessConnection, &error)) {
      m_ui.ShowMessage("The Access destination cannot be opened: " + error, kAppTitle, MessageKind::Error);
      AppendLog("Error: " + error);
      m_report.destinationFailed = true;
      m_ui.ProgressVisible(false);
      m_app.m_processRunning = 0;
      return;
    }
    // This value is the switch SaveTables reads to route tables to SaveTablesToAccess.
    m_state.m_scanning = 1;
  }
  bool saved = m_engine->SaveDatabase("");
  m_state.m_scanning = 0;
  m_access.Close();
  m_report.declined = !saved;
  FinishSave();
  // Left at 2, a later preview would write its rows into the rebuilt database again.
  m_app.m_saveMode = 0;
  m_ui.ProgressVisible(false);
  m_app.m_processRunning = 0;
}

void MainFrameModel::Stop() {
  if (!m_app.m_processRunning) return;
  // The flag is lowered at once, before the worker finishes; Open, ClickItem and Save join the old
  // worker before starting another.
  m_app.m_processRunning = 0;
  m_state.m_stopRequested = 1;
}

bool MainFrameModel::EnsureOutput(const std::string& outputPath) {
  // Opened once per save: later calls reuse it, and after one failure m_outputFailed makes every
  // call return false without retrying or logging again until SaveWorker clears it.
  if (m_output.IsOpen()) return true;
  if (m_outputFailed) return false;
  std::string error;
  m_report.output = outputPath;
  // The output's text encoding follows the engine's UTF-16 flag.
  if (!m_output.Open(outputPath, m_engine && m_engine->m_utf16, &error)) {
    AppendLog("Error: " + error);
    m_outputFailed = true;
    return false;
  }
  return true;
}

void MainFrameModel::SaveTables(TreeItem group, const std::string& outputPath) {
  if (m_state.m_scanning == 1) return SaveTablesToAccess(group);
  for (TreeItem child = m_tree.FirstChild(group); child != kNoItem; child = m_tree.NextSibling(child)) {
    if (m_tree.Check(child) != CheckState::Checked) continue;
    int i = m_tree.Data(child);
    const bool utf16 = m_engine->m_utf16;
    // With neither encoding flag set there is no statement list to read, so the object is passed
    // over unreported.
    if (!utf16 && !m_engine->m_utf8) continue;
    size_t listSize = utf16 ? m_engine->m_tableSqlW.size() : m_engine->m_tableSql.size();
    if (i < 0 || static_cast<size_t>(i) >= listSize) continue;
    SaveReport::Table row;
    row.name = text::Trim(m_tree.Text(child));
    SetSaveMode(2);
    if (!EnsureOutput(outputPath)) return;
    // The stored text is run with ");" appended, so it is expected to stop just before the closing
    // parenthesis of its column list.
    std::string sql = utf16 ? text::Utf16ToUtf8(m_engine->m_tableSqlW[static_cast<size_t>(i)]) + ");"
                            : m_engine->m_tableSql[static_cast<size_t>(i)] + ");";
    std::string error;
    const bool sequence = text::ToUpperAscii(row.name) == "SQLITE_SEQUENCE";
    // For a table named sqlite_sequence in any ASCII case, PrepareSequenceTable is tried first;
    // the stored statement runs only when that returns false.
    row.created = (sequence && m_output.PrepareSequenceTable()) || m_output.ExecuteSchema(sql, SchemaKind::Table, &error);
    if (!row.created) {
      AppendLog("Error: " + error);
      m_report.tables.push_back(row);
      continue;
    }
    // A table without a key entry is reported with its creation result and no row counts.
    if (static_cast<size_t>(i) >= m_engine->m_tableKeys.size()) {
      m_report.tables.push_back(row);
      continue;
    }
    TableKey key = ParseTableKey(m_engine->m_tableKeys[static_cast<size_t>(i)]);
    m_app.m_previewColumns = static_cast<int>(key.columns.size());
    m_state.m_rowsInserted = 0;
    m_engine->m_rowCount = 0;
    // m_rowCount2 is saved and restored around the count, so counting leaves the caller's value as
    // it was.
    uint64_t saved2 = m_engine->m_rowCount2;
    m_engine->m_rowCount2 = 0;
    row.rowsFound = static_cast<uint64_t>(m_engine->CountTableRows(m_state.m_filePath, key.rootPage));
    m_engine->m_rowCount2 = saved2;
    AppendLog("Table " + key.name + " contain " + std::to_string(row.rowsFound) + " rows");
    if (m_output.BeginTable(QuoteTableName(key.name), m_app.m_previewColumns, &error)) {
      m_engine->m_rowSink = &m_output;
      m_engine->LoadTableRows(m_state.m_filePath, key.rootPage, m_app.m_previewColumns, key.name, key.pkMarker);
      m_engine->m_rowSink = nullptr;
      m_output.EndTable();
    }
    row.rowsInserted = m_output.RowsInserted();
    row.rowsFailed = m_output.RowsFailed();
    AppendLog("Total " + std::to_string(row.rowsInserted) + " Rows inserted in table successfully");
    // A failure line is logged when some rows failed, or when rows were found, none went in, and
    // the output kept a first error.
    if (row.rowsFailed > 0 || (!m_output.FirstRowError().empty() && row.rowsInserted == 0 && row.rowsFound > 0))
      AppendLog("Table " + key.name + ": " + std::to_string(row.rowsFailed) +
                " rows could not be inserted. First error: " + m_output.FirstRowError());
    m_report.tables.push_back(row);
  }
  m_state.m_logOpen = true;
}

void MainFrameModel::SaveTablesToAccess(TreeItem group) {
  for (TreeItem child = m_tree.FirstChild(group); child != kNoItem; child = m_tree.NextSibling(child)) {
    if (m_tree.Check(child) != CheckState::Checked) continue;
    const int i = m_tree.Data(child);
    if (i < 0 || static_cast<size_t>(i) >= m_engine->m_tableDdl.size()) continue;
    SaveReport::Table row;
    row.name = text::Trim(m_tree.Text(child));
    std::string& ddl = m_engine->m_tableDdl[static_cast<size_t>(i)];
    // Rewrites every "OLE Object" (10 characters) in the engine's stored statement itself, so the
    // change stays for later saves.
    for (size_t at; (at = ddl.find("OLE Object")) != std::string::npos;) ddl.replace(at, 10, "OleObject");
    std::string error;
    row.created = m_access.Execute(ddl, &error);
    if (!row.created) {
      AppendLog("Error: " + error);
      m_report.tables.push_back(row);
      continue;
    }
    // Here a table without a key entry gets no report row, unlike in SaveTables.
    if (static_cast<size_t>(i) >= m_engine->m_tableKeys.size()) continue;
    TableKey key = ParseTableKey(m_engine->m_tableKeys[static_cast<size_t>(i)]);
    m_app.m_previewColumns = static_cast<int>(key.columns.size());
    m_engine->m_saveList.clear();
    // m_saveList holds the bracketed, sanitized column names given to the sink; it is built per
    // table and cleared after it.
    for (const std::string& c : key.columns) m_engine->m_saveList.push_back("[" + m_engine->SanitizeName(c) + "]");
    m_state.m_rowsInserted = 0;
    m_engine->m_rowCount = 0;
    const uint64_t saved2 = m_engine->m_rowCount2;
    m_engine->m_rowCount2 = 0;
    row.rowsFound = static_cast<uint64_t>(m_engine->CountTableRows(m_state.m_filePath, key.rootPage));
    m_engine->m_rowCount2 = saved2;
    AppendLog("Table " + key.name + " contain " + std::to_string(row.rowsFound) + " rows");
    AccessRecordset rs(m_access);
    if (rs.Open(m_engine->SanitizeName(key.name))) {
      AccessExportSink sink(rs, m_engine->m_saveList, m_engine->m_utf16, [this](const std::string& e) { AppendLog(e); });
      m_engine->m_rowSink = &sink;
      m_engine->ExportTableRows(m_state.m_filePath, key.rootPage, m_app.m_previewColumns, key.name, key.pkMarker);
      m_engine->m_rowSink = nullptr;
    } else {
      AppendLog("Error: " + rs.Error());
    }
    row.rowsInserted = m_state.m_rowsInserted;
    // Found but not inserted counts as failed, never below 0: 50 found and 47 inserted give 3.
    row.rowsFailed = row.rowsFound > row.rowsInserted ? row.rowsFound - row.rowsInserted : 0;
    AppendLog("Total " + std::to_string(row.rowsInserted) + " Rows inserted in table successfully");
    m_report.tables.push_back(row);
    rs.Close();
    m_engine->m_saveList.clear();
    // A stop is honoured only between tables, after the current one is reported and its recordset
    // closed.
    if (StopRequested()) break;
  }
  m_state.m_logOpen = true;
}

void MainFrameModel::SaveSchemaObjects(TreeItem group, int kind, const std::string& outputPath) {
  for (TreeItem child = m_tree.FirstChild(group); child != kNoItem; child = m_tree.NextSibling(child)) {
    if (m_tree.Check(child) != CheckState::Checked) continue;
    int i = m_tree.Data(child);
    const bool utf16 = m_engine->m_utf16;
    if (!utf16 && !m_engine->m_utf8) continue;
    SetSaveMode(2);
    if (!EnsureOutput(outputPath)) return;
    SaveReport::Object obj{text::Trim(m_tree.Text(child)), false};
    std::string sql;
    SchemaKind schemaKind = SchemaKind::Index;
    // take fills sql from the UTF-16 or UTF-8 list by the engine's flag and returns false for an
    // index out of range; with setC it first overwrites the first character with 'C' in the
    // engine's stored entry itself.
    auto take = [&](auto& list8, auto& list16, bool setC, const char* suffix) {
      if (utf16) {
        if (i < 0 || static_cast<size_t>(i) >= list16.size()) return false;
        auto& entry = list16[static_cast<size_t>(i)];
        if (setC && !entry.empty()) entry[0] = u'C';
        sql = text::Utf16ToUtf8(entry) + suffix;
      } else {
        if (i < 0 || static_cast<size_t>(i) >= list8.size()) return false;
        auto& entry = list8[static_cast<size_t>(i)];
        if (setC && !entry.empty()) entry[0] = 'C';
        sql = entry + suffix;
      }
      return true;
    };
    // Indexes get ");" appended, views ";" and triggers nothing; only views and triggers use setC.
    bool have = false;
    std::vector<SaveReport::Object>* out = nullptr;
    if (kind == kIndexesData) {
      have = take(m_engine->m_indexSql, m_engine->m_indexSqlW, false, ");");
      out = &m_report.indexes;
    } else if (kind == kViewsData) {
      schemaKind = SchemaKind::View;
      have = take(m_engine->m_viewSql, m_engine->m_viewSqlW, true, ";");
      out = &m_report.views;
    } else if (kind == kTriggersData) {
      schemaKind = SchemaKind::Trigger;
      have = take(m_engine->m_triggerSql, m_engine->m_triggerSqlW, true, "");
      out = &m_report.triggers;
    }
    if (have) {
      std::string error;
      obj.created = m_output.ExecuteSchema(sql, schemaKind, &error);
      if (!obj.created) AppendLog("Error: " + error);
    }
    // An object whose statement could not be taken is still reported, with created left false.
    if (out) out->push_back(obj);
    // The progress counter advances once per checked object, whatever the result.
    ProgressPos(m_state.m_progressCount++);
  }
  m_state.m_logOpen = true;
}

// Closes the output that EnsureOutput opened; SaveWorker calls this after every save attempt.
void MainFrameModel::FinishSave() { m_output.Close(); }
