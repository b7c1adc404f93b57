// The preview grid: titled columns and rows of preview texts. Texts live in large chunks that are
// never moved; each cell is one 64-bit word (chunk, offset, length), so a million-row table costs
// its text plus 8 bytes a cell, with no heap object per cell and no copying as it grows.
// Threads: a mutex guards every call; a worker appends while the GUI reads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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
  // Calls fn for rows [first, first + count) with views that are valid during the call only.
  void ForEachRow(size_t first, size_t count, const std::function<void(std::span<const std::string_view>)>& fn) const;

 private:
  // A cell word: chunk index (24 bits), offset in the chunk (23), length (17; the largest value
  // says the length is in m_longLength).
  static constexpr size_t kChunk = 8u << 20;
  static constexpr uint64_t kLongLength = (uint64_t{1} << 17) - 1;
  std::string_view CellLocked(uint64_t index) const;
  size_t RowEnd(size_t row) const { return row + 1 < m_rowFirst.size() ? m_rowFirst[row + 1] : m_cells.size(); }

  mutable std::mutex m_mutex;
  std::vector<std::string> m_columns;
  std::vector<std::unique_ptr<char[]>> m_chunks;
  size_t m_chunkUsed = kChunk;  // bytes used in the last chunk; full when there is none
  std::vector<uint64_t> m_cells;
  std::unordered_map<uint64_t, uint64_t> m_longLength;  // cell index -> length
  std::vector<uint64_t> m_rowFirst;  // index of each row's first cell
};
