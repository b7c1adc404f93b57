// The recovery engine interface shared by both on-disk generations, and the object model its scan
// fills: per-kind statement lists (8-bit for UTF-8 files, UTF-16 for UTF-16 files), one generated
// statement, key and column-type list per table, all addressed by the same index, which is the
// item data of the object's tree item.
//
// Ownership: the frame model owns the current engine; the engine owns every list and text its
// scan found. A new scan always uses a new engine, so lists are never cleared.
// Threads: used by one worker at a time (scan, then preview or save). No lock.
// Damaged input: survivable damage is reported through m_pFrame and the work goes on; nothing
// here throws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ReportChannel.h"
#include "engine/RowSink.h"

// One b-tree page header as read (SQLite 3: 12 bytes at the page start, after the file header
// on page 1), kept in 12 bytes a page. A page whose type byte is no known kind is kept but
// unusable: walks do not read it.
struct PageHeader {
  uint8_t type = 0;
  uint8_t fragmented = 0;
  uint16_t firstFreeblock = 0;
  uint16_t cellCount = 0;
  uint16_t contentStart = 0;
  uint32_t rightChild = 0;
  bool Usable() const { return type <= 5 || type == 10 || type == 13; }
};
static_assert(sizeof(PageHeader) == 12);

// The value a row stands for when its record has fewer columns than the table (a column added by
// ALTER TABLE later): the column's DEFAULT literal, or NULL.
struct ColumnDefault {
  ValueKind kind = ValueKind::Null;
  int64_t integer = 0;
  double real = 0;
  std::string bytes;    // text (in the database's encoding) or blob
  std::string preview;  // as the grid shows it
};

class sqlite_base {
 public:
  sqlite_base() = default;
  sqlite_base(const sqlite_base&) = delete;
  sqlite_base& operator=(const sqlite_base&) = delete;

  virtual ~sqlite_base();
  // False when the user declines to replace an existing output file.
  virtual bool SaveDatabase(const std::string& unused);
  virtual void ScanFile(const std::string& path);
  virtual void LoadTableRows(const std::string& sourcePath, int64_t pageNumber, int columnCount,
                             const std::string& tableName, int pkMarker);
  virtual uint64_t CountRecords();
  virtual std::string MapColumnType(const std::string& type);
  virtual bool IsKnownColumnType(const std::string& type);
  virtual void ExportTableRows(const std::string& sourcePath, int64_t pageNumber, int columnCount,
                               const std::string& tableName, int pkMarker);
  virtual int64_t CountTableRows(const std::string& databasePath, int64_t rootPage);
  virtual std::string SanitizeName(const std::string& name);

  // The one implementation both engines use for the three shared operations.
  static std::string SharedMapColumnType(const std::string& type);
  static bool SharedIsKnownColumnType(const std::string& type);
  static std::string SharedSanitizeName(const std::string& name);

  // The end of a scan: puts every object found into the tree (names cut from the statements,
  // in the order found, a repeated name once with its last index) and expands the groups.
  void FillTree(bool utf16);
  // The SQLite 3 output of a save: the window writes the checked tables with their rows, then
  // the indexes, views and triggers, each step logged; the grid is emptied at the end.
  void WriteThroughWindow(const std::string& output);

  ReportChannel* m_pFrame = nullptr;
  std::vector<PageHeader> m_pageHeaders;
  std::vector<std::string> m_tableSql;
  std::vector<std::string> m_triggerSql;
  std::vector<std::string> m_indexSql;
  std::vector<std::string> m_viewSql;
  std::vector<std::string> m_tableDdl;
  std::vector<std::string> m_saveList;
  std::vector<std::string> m_columns;
  std::vector<std::string> m_tableKeys;
  std::vector<std::vector<std::string>> m_tableColumns;
  std::vector<std::u16string> m_tableSqlW, m_triggerSqlW, m_indexSqlW, m_viewSqlW;
  // Per table, per column: what a missing value stands for.
  std::vector<std::vector<ColumnDefault>> m_tableDefaults;
  uint64_t m_rowCount = 0;
  uint64_t m_rowCount2 = 0;
  bool m_utf8 = false;
  bool m_utf16 = false;
  int m_depth = 0;
  // Save mode destination of LoadTableRows; set by the writer for the length of one table.
  RowSink* m_rowSink = nullptr;
  // True while ExportTableRows runs: rows go to m_rowSink whatever the save mode.
  bool m_exporting = false;
};
