// The SQLite 2.1 page and cell layout. Page and cell header integers are in the byte order of
// the machine that wrote the file, which the integer at offset 48 of page 1 tells.
#pragma once

#include <cstdint>

struct V2PageHeader {
  uint32_t rightChild = 0;
  uint16_t firstCell = 0;
  uint16_t firstFree = 0;
};

struct V2CellHeader {
  uint32_t leftChild = 0;
  uint16_t keySize = 0;
  uint16_t nextCell = 0;
  uint8_t keySizeHigh = 0;
  uint8_t dataSizeHigh = 0;
  uint16_t dataSize = 0;
  uint32_t KeyLength() const { return keySize | (uint32_t{keySizeHigh} << 16); }
  uint32_t DataLength() const { return dataSize | (uint32_t{dataSizeHigh} << 16); }
};

namespace v2 {

constexpr uint32_t kPageSize = 1024;
constexpr uint32_t kLocalPayload = 236;
constexpr uint32_t kOverflowChunk = 1020;
constexpr uint32_t kMagic = 0xdae37528;
constexpr uint32_t kCellHeader = 12;

struct ByteOrder {
  bool bigEndian = false;
  uint16_t U16(const uint8_t* p) const {
    return bigEndian ? static_cast<uint16_t>((p[0] << 8) | p[1]) : static_cast<uint16_t>(p[0] | (p[1] << 8));
  }
  uint32_t U32(const uint8_t* p) const {
    return bigEndian ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]
                     : p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
  }
  V2PageHeader Page(const uint8_t* p) const { return {U32(p), U16(p + 4), U16(p + 6)}; }
  V2CellHeader Cell(const uint8_t* p) const { return {U32(p), U16(p + 4), U16(p + 6), p[8], p[9], U16(p + 10)}; }
};

// A table key: the row number, most significant byte first, top bit inverted.
inline int32_t RowNumber(const uint8_t* key) {
  uint32_t v = (uint32_t{key[0]} << 24) | (uint32_t{key[1]} << 16) | (uint32_t{key[2]} << 8) | key[3];
  return static_cast<int32_t>(v ^ 0x80000000u);
}

}  // namespace v2
