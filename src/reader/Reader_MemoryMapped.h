// Reader kind that maps the whole file read-only. Taken for files too large to copy; an empty
// file cannot be mapped and is refused.
#pragma once

#include "reader/Reader.h"

class Reader_MemoryMapped : public Reader {
 public:
  ~Reader_MemoryMapped() override;
  bool Read(void* dest, uint32_t count) override;
  bool Seek(uint64_t offset, int origin = 0) override;
  bool Open(const std::string& path, int openFlags) override;
  uint64_t GetPosition() override { return m_position; }
  uint64_t Close() override { return 0; }
  const uint8_t* Data() const override { return m_view; }
  const char* KindName() const override { return "mapped"; }

  const uint8_t* m_view = nullptr;
};
