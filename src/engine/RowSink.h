// One decoded row on its way from an engine to a destination (the rebuilt database). Values point
// into the engine's scratch buffers and are valid only during the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

enum class ValueKind : uint8_t { Null, Integer, Real, Text, Blob };

struct RowValue {
  ValueKind kind = ValueKind::Null;
  int64_t integer = 0;
  double real = 0;
  // Text: the stored bytes (UTF-8, or UTF-16LE for UTF-16 databases), exactly as in the file.
  const uint8_t* data = nullptr;
  size_t size = 0;
};

class RowSink {
 public:
  virtual ~RowSink() = default;
  // Writes one row; false when the destination refused it (the reason is kept by the sink).
  virtual bool InsertRow(std::span<const RowValue> values) = 0;
};
