// SaveDatabase of the SQLite 3 engine: counts the checked rows, settles the output file with the
// user, then has the window write the checked tables, indexes, views and triggers in that order.
#include "engine/OutputFile.h"
#include "sqlite3/sqlite_ver3.h"

bool sqlite_ver3::SaveDatabase(const std::string&) {
  FrameState& st = m_pFrame->State();
  m_pFrame->AppendLog("Creating Database");
  st.m_progressCount = 0;
  uint64_t total = CountRecords();
  st.m_progressCount = total;
  m_pFrame->AppendLog("Database have total " + std::to_string(total) + " Entries");
  m_pFrame->ProgressRange(total);
  st.m_progressCount = 1;
  const std::string out = OutputFile::PathFor(st);
  m_outputPath = out;
  if (!OutputFile::Prepare(*m_pFrame, out)) return false;
  WriteThroughWindow(out);
  return true;
}
