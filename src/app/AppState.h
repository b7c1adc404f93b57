// Application-wide state that outlives any one file: the run flag, the selection confirmed in the
// database selection step, the preview's column count, the save mode and the log file.
// Threads: the run flag and save mode are read by workers and written by the command thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "app/LogFile.h"

inline constexpr const char* kAppTitle = "Lazulite v22.0";
inline constexpr const char* kSettingsKey = "NorlakSQLITERecdbFullv22.0";

struct AppState {
  std::atomic<int> m_processRunning{0};
  int m_appLook = 215;
  LogFile m_logFile;

  std::string m_selPath;
  int m_selVersion = 0;          // 2 SQLite 3, 1 SQLite 2, 0 not detected
  uint64_t m_selHeaderOffset = 0;  // 1-based; 0 = start of file
  uint64_t m_selPageCount = 0;
  uint64_t m_selPageSize = 0;
  bool m_selUtf8 = false;
  bool m_selUtf16 = false;

  int m_previewColumns = 0;
  std::atomic<int> m_saveMode{0};
};
