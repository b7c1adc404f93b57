// SaveDatabase of the SQLite 2 engine and the SQLite 2 output: by default the window writes an
// SQLite 3 database; with the SQLite 2 output chosen, the tables, rows, indexes, views and
// triggers go through the SQLite 2 library, one connection per object.
#include "engine/OutputFile.h"
#include "engine/TableKey.h"
#include "sqlite2/StatementGuard.h"
#include "sqlite2/sqlite_ver2.h"

// Counts the checked tables' rows to set the progress range, then writes in one of two ways. With
// SQLite 3 output it writes through the window; with SQLite 2 output it writes tables, then
// indexes, views and triggers. If save mode is already 2 with SQLite 2 output, nothing is written.
// Only a failed Prepare returns false; a library exception ends the save but still returns true.
bool sqlite_ver2::SaveDatabase(const std::string&) {
  FrameState& st = m_pFrame->State();
  m_pFrame->AppendLog(" Creating Database ");
  m_saving = true;
  const std::string out = OutputFile::PathFor(st);
  if (!OutputFile::Prepare(*m_pFrame, out)) return false;
  m_rowCount2 = 0;
  const uint64_t total = CountRecords();
  m_pFrame->AppendLog("Database have total " + std::to_string(total) + " Entries");
  m_pFrame->ProgressRange(total);
  // m_rowCount2 restarts at 1 as the progress position that the writers advance.
  m_rowCount2 = 1;
  if (!st.m_outputVersion2) {
    m_pFrame->SetSaveMode(2);
    WriteThroughWindow(out);
    m_pFrame->ProgressPos(total);
    return true;
  }
  if (m_pFrame->SaveMode() == 2) return true;
  m_pFrame->SetSaveMode(2);
  m_pFrame->AppendLog("Database table schema created successfully");
  // A library path set in the window state wins; an empty one falls back to the engine's own.
  m_db.SetLibrary(st.m_sqlite2Library.empty() ? m_sqlite2Library : st.m_sqlite2Library);
  try {
    if (st.m_hTablesItem) SaveTablesV2(st.m_hTablesItem, out);
    m_db.Open(out);
    if (st.m_hIndexesItem) SaveSchemaObjectsV2(st.m_hIndexesItem, out, kIndexesData);
    m_pFrame->AppendLog("Database Index schema created successfully");
    if (st.m_hViewsItem) SaveSchemaObjectsV2(st.m_hViewsItem, out, kViewsData);
    m_pFrame->AppendLog("Database views created successfully");
    if (st.m_hTriggersItem) SaveSchemaObjectsV2(st.m_hTriggersItem, out, kTriggersData);
    m_pFrame->AppendLog("Database Triggers created successfully");
  } catch (const CppSQLiteException& e) {
    // The library or the database cannot be had: the save ends here, nothing more is written.
    m_db.Close();
    m_pFrame->AppendLog("Error: " + e.Message());
    m_pFrame->AppMessageBox(e.Message());
    return true;
  }
  m_db.Close();
  m_pFrame->GridClear();
  return true;
}

// Each checked table gets its own connection. The stored CREATE TABLE is tried first, then the
// generated DDL, and rows are copied only if one of them succeeds.
void sqlite_ver2::SaveTablesV2(TreeItem group, const std::string& out) {
  FrameState& st = m_pFrame->State();
  for (TreeItem item = m_pFrame->TreeFirstChild(group); item != kNoItem && !m_pFrame->StopRequested();
       item = m_pFrame->TreeNextSibling(item)) {
    if (!m_pFrame->TreeChecked(item)) continue;
    const int i = m_pFrame->TreeData(item);
    m_db.Open(out);
    bool created = false;
    if (i >= 0 && static_cast<size_t>(i) < m_tableSql.size()) {
      // Stored table SQL stops just before the column list's closing parenthesis, hence the added
      // ");".
      const std::string stored = m_tableSql[i] + ");";
      int rc = IsSingleStatement(stored, false) ? m_db.Execute(stored) : -1;
      // The generated statement is built from sanitised names only, so it is safe to run.
      if (rc == -1 && static_cast<size_t>(i) < m_tableDdl.size()) rc = m_db.Execute(m_tableDdl[i]);
      created = rc != -1;
      if (!created) m_pFrame->AppendLog("Error: Database not created.");
    }
    if (created && static_cast<size_t>(i) < m_tableKeys.size()) {
      TableKey key = ParseTableKey(m_tableKeys[i]);
      // Per-table counters are zeroed so the log line reports this table's inserts alone.
      st.m_rowsInserted = 0;
      m_rowCount = 0;
      // The count needs m_rowCount2 at 0, and restoring it keeps the running progress position.
      const uint64_t saved = m_rowCount2;
      m_rowCount2 = 0;
      const int64_t count = CountTableRows(st.m_filePath, key.rootPage);
      m_rowCount2 = saved;
      m_pFrame->AppendLog("Table " + key.name + " contain " + std::to_string(count) + " rows");
      LoadTableRows(st.m_filePath, key.rootPage, static_cast<int>(key.columns.size()), key.name, key.pkMarker);
      m_pFrame->AppendLog("Total " + std::to_string(st.m_rowsInserted) + " Rows inserted in table successfully");
    }
    m_db.Close();
  }
}

// Recreates each checked index, view or trigger of one kind from its stored statement, one
// connection per object.
void sqlite_ver2::SaveSchemaObjectsV2(TreeItem group, const std::string& out, int kind) {
  for (TreeItem item = m_pFrame->TreeFirstChild(group); item != kNoItem && !m_pFrame->StopRequested();
       item = m_pFrame->TreeNextSibling(item)) {
    if (!m_pFrame->TreeChecked(item)) continue;
    const int i = m_pFrame->TreeData(item);
    m_pFrame->SetSaveMode(2);
    m_db.Open(out);
    std::vector<std::string>* list = kind == kIndexesData ? &m_indexSql : kind == kViewsData ? &m_viewSql : &m_triggerSql;
    if (i >= 0 && static_cast<size_t>(i) < list->size()) {
      std::string& entry = (*list)[i];
      // The first character is forced to 'C', because Classify also accepts views and triggers
      // with another first character. This also changes the stored entry.
      if (kind != kIndexesData && !entry.empty()) entry[0] = 'C';
      // Index entries end after a column name and need ");". Views get ";", and triggers run as
      // stored, with IsSingleStatement told the text is a trigger.
      const std::string sql = kind == kIndexesData ? entry + ");" : kind == kViewsData ? entry + ";" : entry;
      int rc = IsSingleStatement(sql, kind == kTriggersData) ? m_db.Execute(sql) : -1;
      if (rc == -1)
        m_pFrame->AppendLog(kind == kIndexesData ? "Error: Index not created."
                            : kind == kViewsData ? "Error: View not created."
                                                 : "Error: Trigger not created.");
    }
    // Progress advances per checked object, whether or not its creation succeeded.
    m_pFrame->ProgressPos(m_rowCount2++);
    m_db.Close();
  }
}
