// SaveDatabase of the SQLite 3 engine: counts the checked rows, settles the output file with the
// user, then has the window write the checked tables, indexes, views and triggers in that order.
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/RepairedPath.h"
#include "sqlite3/sqlite_ver3.h"

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

bool sqlite_ver3::SaveDatabase(const std::string&) {
  FrameState& st = m_pFrame->State();
  m_pFrame->AppendLog("Creating Database");
  st.m_progressCount = 0;
  uint64_t total = CountRecords();
  st.m_progressCount = total;
  m_pFrame->AppendLog("Database have total " + std::to_string(total) + " Entries");
  m_pFrame->ProgressRange(total);
  st.m_progressCount = 1;
  const std::string out = st.m_outputPath.empty() ? MakeRepairedPath(st.m_filePath) : st.m_outputPath;
  m_outputPath = out;
  if (out == st.m_filePath || SameFile(out, st.m_filePath)) {
    m_pFrame->AppMessageBox("The rebuilt database cannot be written over the damaged file " + out +
                            ". Choose another output path.");
    return false;
  }
  struct stat sb {};
  if (::stat(out.c_str(), &sb) == 0) {
    if (!m_pFrame->AskYesNo("The Database File " + out +
                            " Already exist.\n Exisitng file will be Deleted. Do you want to Continue ?"))
      return false;
    if (::unlink(out.c_str()) != 0) {
      m_pFrame->AppendLog("Error: " + out + ": " + std::strerror(errno));
      return false;
    }
  }
  // A journal left beside a missing database would be rolled into the new file.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) ::unlink((out + suffix).c_str());
  if (st.m_hTablesItem) m_pFrame->SaveTables(st.m_hTablesItem, out);
  m_pFrame->AppendLog("Database Table created successfully");
  if (st.m_hIndexesItem) m_pFrame->SaveSchemaObjects(st.m_hIndexesItem, m_pFrame->TreeData(st.m_hIndexesItem), out);
  m_pFrame->AppendLog("Database Index schema created successfully");
  if (st.m_hViewsItem) m_pFrame->SaveSchemaObjects(st.m_hViewsItem, m_pFrame->TreeData(st.m_hViewsItem), out);
  m_pFrame->AppendLog("Database views created successfully");
  if (st.m_hTriggersItem) m_pFrame->SaveSchemaObjects(st.m_hTriggersItem, m_pFrame->TreeData(st.m_hTriggersItem), out);
  m_pFrame->AppendLog("Database Triggers created successfully");
  m_pFrame->FinishSave();
  m_pFrame->GridClear();
  return true;
}
