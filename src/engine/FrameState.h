// The per-file state of the main window that the engines read and write: where the database
// starts, its page geometry, the counters of a save, the four tree groups and their name maps.
//
// Ownership: held by the frame model, lent to the engine through ReportChannel::State().
// Threads: written by the worker that runs; m_stopRequested is the one field another thread
// (the one that handles Stop) writes, hence atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Reader;

using TreeItem = int;  // 0 = no item
constexpr TreeItem kNoItem = 0;

// Item data of the tree's fixed items.
constexpr int kRootData = -1;
constexpr int kTablesData = -2;
constexpr int kIndexesData = -3;
constexpr int kViewsData = -4;
constexpr int kTriggersData = -5;

struct FrameState {
  Reader* m_pReader = nullptr;
  // 1-based as the selection holds it; the SQLite 3 scan turns it 0-based in place.
  uint64_t m_headerOffset = 0;
  uint64_t m_pageSize = 0;
  uint64_t m_pageCount = 0;
  std::atomic<uint8_t> m_stopRequested{0};
  uint64_t m_progressCount = 0;
  uint64_t m_rowsInserted = 0;
  std::string m_filePath;
  std::atomic<uint8_t> m_scanning{0};
  std::string m_statusText;
  int m_engineVersion = 0;
  uint8_t m_outputVersion2 = 0;
  int m_logLineCount = 0;
  bool m_logOpen = true;
  // Where a save writes; empty means "Repaired_" + name beside the damaged file.
  std::string m_outputPath;
  // The SQLite 2 library module for the SQLite 2 output; empty means the usual name.
  std::string m_sqlite2Library;

  TreeItem m_hTablesItem = kNoItem;
  TreeItem m_hIndexesItem = kNoItem;
  TreeItem m_hViewsItem = kNoItem;
  TreeItem m_hTriggersItem = kNoItem;
  std::map<std::string, std::vector<int>> m_tableMap, m_indexMap, m_viewMap, m_triggerMap;
};
