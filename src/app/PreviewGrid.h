// The preview grid: titled columns and rows of preview texts. Rows are stored in one text arena
// with an end offset per cell, so a million-row table costs its text plus 8 bytes a cell, not a
// heap object per cell.
// Threads: a mutex guards every call; a worker appends while the GUI reads.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class PreviewGrid {
 public:
  void AddColumn(const std::string& title);
  void ClearColumns();
  std::vector<std::string> Columns() const;
  void AddRow(std::span<const std::string_view> cells);
  void Clear();
  size_t RowCount() const;
  size_t CellCount(size_t row) const;
  std::string Cell(size_t row, size_t column) const;  // "" for a missing cell
  // Rows [first, first + count) as texts, for renderers that copy out in batches.
  std::vector<std::vector<std::string>> Rows(size_t first, size_t count) const;

 private:
  std::string_view CellLocked(size_t row, size_t column) const;
  mutable std::mutex m_mutex;
  std::vector<std::string> m_columns;
  std::string m_arena;
  std::vector<uint64_t> m_cellEnd;   // end offset of each cell in the arena
  std::vector<uint64_t> m_rowFirst;  // index of each row's first cell
};
