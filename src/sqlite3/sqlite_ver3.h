// The SQLite 3 recovery engine: validates the header against the confirmed selection, reads the
// header of every page, walks the schema b-tree (any depth, each page once) to find tables,
// indexes, views and triggers by their CREATE keywords, decodes table rows straight from the
// pages, and drives the save of the checked objects.
//
// Ownership and threads: as sqlite_base. Reads go through the frame's reader only.
// Damaged input: every offset, count and link read from the file is checked before use; walks
// visit each page once and end on cycles; damage is reported through the channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sqlite_base.h"

class sqlite_ver3 : public sqlite_base {
 public:
  // FirstPointerZero / FirstPointerBad: the cell's own overflow pointer is 0 / beyond the file;
  // LinkOutOfFile: a later link is; ChainEnded: a link of 0 or a repeat before the payload was whole.
  enum class PayloadStatus { Complete, FirstPointerZero, FirstPointerBad, LinkOutOfFile, ChainEnded };

  bool SaveDatabase(const std::string& unused) override;
  void ScanFile(const std::string& path) override;
  void LoadTableRows(const std::string& sourcePath, int64_t pageNumber, int columnCount, const std::string& tableName,
                     int pkMarker) override;
  uint64_t CountRecords() override;
  // The rows of a table into m_rowSink (the Access destination), as LoadTableRows reads them.
  void ExportTableRows(const std::string& sourcePath, int64_t pageNumber, int columnCount, const std::string& tableName,
                       int pkMarker) override;
  std::string MapColumnType(const std::string& type) override { return SharedMapColumnType(type); }
  bool IsKnownColumnType(const std::string& type) override { return SharedIsKnownColumnType(type); }
  std::string SanitizeName(const std::string& name) override { return SharedSanitizeName(name); }
  // The real row count of the table rooted there (the leaf cells under it, each page once).
  int64_t CountTableRows(const std::string& databasePath, int64_t rootPage) override;
  uint64_t CountLeafCells(int64_t pageNumber);

  int m_textLength = 0;
  bool m_rowHasBlob = false;
  std::string m_outputPath;

 private:
  enum class Pass { A, B, C, D };
  struct SchemaText {
    std::string bytes;  // 8-bit text, or UTF-16LE bytes in the UTF-16 form
    uint32_t rootPage = 0;
    bool valid = false;
  };

  bool Utf16Form() const { return m_form == 2; }
  uint64_t PageStart(uint32_t pgno) const { return m_hoff + uint64_t{pgno - 1} * m_ps; }
  const uint8_t* Page(uint32_t pgno, std::vector<uint8_t>& scratch) const;
  // Gathers a table-leaf cell's payload, local part and overflow chain, into out.
  PayloadStatus GatherPayload(const uint8_t* page, uint32_t pgno, uint16_t cellOffset, uint16_t extent,
                              uint64_t& payloadSize, int64_t& rowid, std::vector<uint8_t>& out) const;

  // Scan
  bool ReadPageHeaders();
  bool WalkSchemaPage(uint32_t pgno, Pass pass, int depth, std::vector<uint8_t>& visited, uint16_t rangeCells);
  bool ReadSchemaLeaf(uint32_t pgno, Pass pass, uint16_t rangeCells);
  SchemaText ReadSchemaText(const uint8_t* page, uint32_t pgno, uint16_t cellOffset, uint16_t extent);
  bool HandleRecordText(const SchemaText& text, size_t searchFrom, Pass pass);
  template <class Ch>
  bool HandleText(const Ch* t, size_t len, size_t searchFrom, Pass pass, uint32_t rootPage);
  template <class Ch>
  bool HandleIndex(const Ch* t, size_t len, size_t keyword, bool unique, Pass pass);

  // Rows
  void WalkTable(uint32_t pgno, int depth, std::vector<uint8_t>& visited, uint64_t count);
  bool ExtractLeaf(uint32_t pgno, uint64_t count);
  void CountPage(uint32_t pgno, int depth, std::vector<uint8_t>& visited);

  int m_form = 0;  // 1 UTF-8, 2 UTF-16
  uint64_t m_hoff = 0;
  uint32_t m_ps = 0;
  uint32_t m_usable = 0;
  std::vector<uint8_t> m_pageScratch, m_payload;
  std::vector<std::string> m_cellText;

  // The table whose rows are being extracted.
  int m_columnCount = 0;
  int m_pkMarker = 0;
  const std::vector<ColumnDefault>* m_defaults = nullptr;
};
