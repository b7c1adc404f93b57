// The SQLite 2.1 recovery engine: reads the page table, walks the schema b-tree from page 2 (any
// depth, each page and cell once), finds objects by their CREATE keywords in the raw schema
// records, decodes table rows (text fields behind a table of 1-, 2- or 3-byte offsets), and saves
// into an SQLite 3 database through the window's writer, or into an SQLite 2 database through
// the SQLite 2 library when that output is chosen.
//
// Ownership and threads: as sqlite_base.
// Damaged input: offsets, links and chains are checked against the file; walks end on cycles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sqlite_base.h"
#include "sqlite2/CppSQLiteDB.h"
#include "sqlite2/V2Layout.h"

class sqlite_ver2 : public sqlite_base {
 public:
  sqlite_ver2();
  bool SaveDatabase(const std::string& unused) override;
  void ScanFile(const std::string& path) override;
  void LoadTableRows(const std::string& sourcePath, int64_t pageNumber, int columnCount, const std::string& tableName,
                     int pkMarker) override;
  uint64_t CountRecords() override;
  void ExportTableRows(const std::string& sourcePath, int64_t pageNumber, int columnCount, const std::string& tableName,
                       int pkMarker) override;
  std::string MapColumnType(const std::string& type) override { return SharedMapColumnType(type); }
  bool IsKnownColumnType(const std::string& type) override { return SharedIsKnownColumnType(type); }
  std::string SanitizeName(const std::string& name) override { return SharedSanitizeName(name); }
  int64_t CountTableRows(const std::string& databasePath, int64_t rootPage) override;
  // Adds the cells of the b-tree rooted at page to m_rowCount2 and returns it.
  uint64_t CountCells(int64_t page);

  void SaveTablesV2(TreeItem group, const std::string& outputPath);
  void SaveSchemaObjectsV2(TreeItem group, const std::string& outputPath, int kind);

  // Where the SQLite 2 library is loaded from for the SQLite 2 output.
  std::string m_sqlite2Library = "libsqlite.so.0";
  std::vector<V2PageHeader> m_v2PageHeaders;
  V2CellHeader m_cell;
  std::vector<std::string> m_schemaTexts;
  bool m_saving = false;
  CppSQLiteDB m_db;

 private:
  uint64_t PageStart(uint32_t page) const { return m_hoff + uint64_t{page - 1} * v2::kPageSize; }
  bool ValidPage(uint64_t page) const { return page >= 1 && page <= m_v2PageHeaders.size(); }
  // The cells of a page in chain order, each once, each inside the page.
  std::vector<uint16_t> CellChain(uint32_t page, uint16_t first) const;
  // Key and data of a cell, local part and overflow chain; false when the chain broke early.
  bool ReadPayload(uint32_t page, uint16_t cellOffset, const V2CellHeader& cell, std::string& out) const;

  void WalkSchema(uint32_t page, std::vector<uint8_t>& visited, int depth);
  void Classify(const std::string& record);
  void ParseTable(const std::string& text, size_t k, uint32_t root);
  void ParseIndex(const std::string& text, size_t k, bool unique);

  void WalkRows(uint32_t page, std::vector<uint8_t>& visited, int depth, uint64_t total);
  void CountPage(uint32_t page, std::vector<uint8_t>& visited, int depth);
  std::string RowStatement(const std::string& tableName, const std::vector<std::string>& texts,
                           const std::vector<bool>& isNull) const;

  uint64_t m_hoff = 0;
  v2::ByteOrder m_order;
  int m_columnCount = 0;
  int m_pkMarker = 0;
  std::string m_tableName;
};
