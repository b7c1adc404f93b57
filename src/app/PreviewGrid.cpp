/*
 * Packs each cell's text into 8 MiB chunks that never move and describes it with one 64-bit word
 * in m_cells. m_rowFirst holds where each row's words begin, and a row ends where the next one
 * begins or at the end of m_cells. AddRow writes bytes and words, CellLocked decodes a word into a
 * view, and the readers go through it under the same mutex.
 */
#include "app/PreviewGrid.h"

#include <cstring>

void PreviewGrid::AddColumn(const std::string& title) {
  std::lock_guard lock(m_mutex);
  m_columns.push_back(title);
}

void PreviewGrid::ClearColumns() {
  std::lock_guard lock(m_mutex);
  m_columns.clear();
}

std::vector<std::string> PreviewGrid::Columns() const {
  std::lock_guard lock(m_mutex);
  return m_columns;
}

void PreviewGrid::AddRow(std::span<const std::string_view> cells) {
  std::lock_guard lock(m_mutex);
  m_rowFirst.push_back(m_cells.size());
  for (std::string_view c : cells) {
    const size_t len = c.size();
    size_t offset = 0;
    // The text sits at offset 0 in a chunk of its own; setting m_chunkUsed to kChunk marks that
    // chunk full, so the next text opens a fresh one.
    if (len > kChunk) {
      // An oversized text gets a chunk of its own; the next text starts a fresh one.
      m_chunks.push_back(std::make_unique_for_overwrite<char[]>(len));
      m_chunkUsed = kChunk;
    } else {
      // A text longer than the rest of the current chunk opens a new chunk and leaves that rest
      // unused: with 100 bytes free, a 200-byte text starts a chunk.
      if (m_chunks.empty() || kChunk - m_chunkUsed < len) {
        m_chunks.push_back(std::make_unique_for_overwrite<char[]>(kChunk));
        m_chunkUsed = 0;
      }
      offset = m_chunkUsed;
      m_chunkUsed += len;
    }
    if (len) std::memcpy(m_chunks.back().get() + offset, c.data(), len);
    // From 131071 bytes up the length field holds 131071 as a marker, and a 200000-byte text keeps
    // 200000 in the map.
    if (len >= kLongLength) m_longLength[m_cells.size()] = len;
    // Chunk index from bit 40, offset in bits 17 to 39 (always below kChunk = 2^23, so it fits),
    // length in bits 0 to 16.
    m_cells.push_back((uint64_t{m_chunks.size() - 1} << 40) | (uint64_t{offset} << 17) | std::min<uint64_t>(len, kLongLength));
  }
}

void PreviewGrid::Clear() {
  std::lock_guard lock(m_mutex);
  m_chunks.clear();
  m_chunkUsed = kChunk;
  // Swapping with empty vectors frees their capacity, which clear() would keep.
  std::vector<uint64_t>().swap(m_cells);
  std::vector<uint64_t>().swap(m_rowFirst);
  m_longLength.clear();
}

size_t PreviewGrid::RowCount() const {
  std::lock_guard lock(m_mutex);
  return m_rowFirst.size();
}

size_t PreviewGrid::CellCount(size_t row) const {
  std::lock_guard lock(m_mutex);
  return row < m_rowFirst.size() ? RowEnd(row) - m_rowFirst[row] : 0;
}

std::string_view PreviewGrid::CellLocked(uint64_t i) const {
  const uint64_t word = m_cells[i];
  uint64_t len = word & kLongLength;
  if (len == kLongLength) len = m_longLength.at(i);
  return {m_chunks[word >> 40].get() + ((word >> 17) & ((uint64_t{1} << 23) - 1)), len};
}

std::string PreviewGrid::Cell(size_t row, size_t column) const {
  std::lock_guard lock(m_mutex);
  // A missing row or column reads the same as an empty cell.
  if (row >= m_rowFirst.size() || m_rowFirst[row] + column >= RowEnd(row)) return {};
  return std::string(CellLocked(m_rowFirst[row] + column));
}

void PreviewGrid::ForEachRow(size_t first, size_t count,
                             const std::function<void(std::span<const std::string_view>)>& fn) const {
  // fn runs while the lock is held, so it must not call back into this grid.
  std::lock_guard lock(m_mutex);
  std::vector<std::string_view> views;
  for (size_t r = first; r < m_rowFirst.size() && r - first < count; ++r) {
    views.clear();
    for (uint64_t i = m_rowFirst[r]; i < RowEnd(r); ++i) views.push_back(CellLocked(i));
    fn(views);
  }
}

std::vector<std::vector<std::string>> PreviewGrid::Rows(size_t first, size_t count) const {
  std::vector<std::vector<std::string>> out;
  ForEachRow(first, count, [&](std::span<const std::string_view> cells) {
    out.emplace_back(cells.begin(), cells.end());
  });
  return out;
}
