// Where cells and payloads lie on an SQLite 3 b-tree page, measured defensively: cell extents from
// the cell pointers and freeblocks, varints bounded by the page, the local part of a payload,
// and the gathering of a payload across its overflow chain (each page once).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace cell {

// Reads a varint from [p, end); at most 9 bytes, the ninth not treated specially (values below
// 2^56 decode as the format defines them). Returns the bytes used, 0 when none could be read.
inline int ReadVarint(const uint8_t* p, const uint8_t* end, uint64_t& value) {
  value = 0;
  int n = 0;
  while (p + n < end && n < 9) {
    uint8_t b = p[n++];
    value = (value << 7) | (b & 0x7F);
    if (!(b & 0x80)) return n;
  }
  return n;
}

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t Get32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The freeblock chain of a page from its header's first-freeblock offset: offsets in chain order,
// at most maxEntries, stopping at 0, at an offset outside the page or at a repeat.
std::vector<uint16_t> ReadFreeblocks(std::span<const uint8_t> page, uint16_t first, size_t maxEntries);

// Each cell's extent: the distance to the nearest cell or freeblock above it, 0 meaning "to the
// end of the page". A freeblock count above 127 counts as none, as the original reader did.
std::vector<uint16_t> ComputeCellExtents(std::span<const uint16_t> cells, std::span<const uint16_t> freeblocks);

// Bytes of a table b-tree payload of size payload kept on its own page, per the file format.
uint32_t LocalPayload(uint64_t payload, uint32_t usable);

}  // namespace cell
