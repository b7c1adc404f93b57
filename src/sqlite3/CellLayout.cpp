/*
 * Measures SQLite 3 b-tree pages: the freeblock chain, each cell's extent, and how much of a
 * payload stays on its page. The offsets from ReadFreeblocks feed ComputeCellExtents together with
 * the cell pointers. LocalPayload stands alone and follows the file format's local-size rule.
 */
#include "sqlite3/CellLayout.h"

#include <algorithm>

namespace cell {

std::vector<uint16_t> ReadFreeblocks(std::span<const uint8_t> page, uint16_t first, size_t maxEntries) {
  std::vector<uint16_t> list;
  uint16_t next = first;
  // The next + 4 bound keeps the 2-byte link read inside the page; a repeated offset ends the
  // chain.
  while (next != 0 && list.size() < maxEntries && next + 4u <= page.size()) {
    if (std::find(list.begin(), list.end(), next) != list.end()) break;
    list.push_back(next);
    next = Get16(page.data() + next);
  }
  return list;
}

std::vector<uint16_t> ComputeCellExtents(std::span<const uint16_t> cells, std::span<const uint16_t> freeblocks) {
  // Sorting the boundaries keeps this O(n log n) on hostile pages that claim thousands of cells.
  size_t k = freeblocks.size() > 127 ? 0 : freeblocks.size();
  std::vector<uint16_t> bounds(cells.begin(), cells.end());
  bounds.insert(bounds.end(), freeblocks.begin(), freeblocks.begin() + static_cast<std::ptrdiff_t>(k));
  std::sort(bounds.begin(), bounds.end());
  // Duplicates are removed so that upper_bound finds the nearest boundary strictly above each
  // cell.
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  std::vector<uint16_t> extents(cells.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    auto it = std::upper_bound(bounds.begin(), bounds.end(), cells[i]);
    uint16_t best = it == bounds.end() ? 0 : static_cast<uint16_t>(*it - cells[i]);
    if (best == 0 && k > 0 && cells[i] < freeblocks[0]) best = static_cast<uint16_t>(freeblocks[0] - cells[i]);
    extents[i] = best;
  }
  return extents;
}

uint32_t LocalPayload(uint64_t payload, uint32_t usable) {
  const uint64_t maxLocal = usable - 35;
  if (payload <= maxLocal) return static_cast<uint32_t>(payload);
  // Example: usable 1024 gives a maxLocal of 989 and a minLocal of 103. A payload of 2000 then
  // keeps 103 + 1897 % 1020 = 980 bytes locally.
  const uint64_t minLocal = (uint64_t{usable} - 12) * 32 / 255 - 23;
  uint64_t k = minLocal + (payload - minLocal) % (usable - 4);
  return static_cast<uint32_t>(k <= maxLocal ? k : minLocal);
}

}  // namespace cell
