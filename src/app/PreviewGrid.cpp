#include "app/PreviewGrid.h"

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
  m_rowFirst.push_back(m_cellEnd.size());
  for (std::string_view c : cells) {
    m_arena.append(c);
    m_cellEnd.push_back(m_arena.size());
  }
}

void PreviewGrid::Clear() {
  std::lock_guard lock(m_mutex);
  m_arena.clear();
  m_arena.shrink_to_fit();
  m_cellEnd.clear();
  m_cellEnd.shrink_to_fit();
  m_rowFirst.clear();
  m_rowFirst.shrink_to_fit();
}

size_t PreviewGrid::RowCount() const {
  std::lock_guard lock(m_mutex);
  return m_rowFirst.size();
}

size_t PreviewGrid::CellCount(size_t row) const {
  std::lock_guard lock(m_mutex);
  if (row >= m_rowFirst.size()) return 0;
  uint64_t end = row + 1 < m_rowFirst.size() ? m_rowFirst[row + 1] : m_cellEnd.size();
  return end - m_rowFirst[row];
}

std::string_view PreviewGrid::CellLocked(size_t row, size_t column) const {
  if (row >= m_rowFirst.size()) return {};
  uint64_t first = m_rowFirst[row];
  uint64_t end = row + 1 < m_rowFirst.size() ? m_rowFirst[row + 1] : m_cellEnd.size();
  if (first + column >= end) return {};
  uint64_t i = first + column;
  uint64_t from = i == 0 ? 0 : m_cellEnd[i - 1];
  return std::string_view(m_arena).substr(from, m_cellEnd[i] - from);
}

std::string PreviewGrid::Cell(size_t row, size_t column) const {
  std::lock_guard lock(m_mutex);
  return std::string(CellLocked(row, column));
}

std::vector<std::vector<std::string>> PreviewGrid::Rows(size_t first, size_t count) const {
  std::lock_guard lock(m_mutex);
  std::vector<std::vector<std::string>> out;
  for (size_t r = first; r < m_rowFirst.size() && r < first + count; ++r) {
    uint64_t end = r + 1 < m_rowFirst.size() ? m_rowFirst[r + 1] : m_cellEnd.size();
    std::vector<std::string> row;
    for (uint64_t c = 0; c < end - m_rowFirst[r]; ++c) row.emplace_back(CellLocked(r, c));
    out.push_back(std::move(row));
  }
  return out;
}
