// Reader kind that copies the whole file into one heap block at open. Taken for files of 1 to
// 149,999,999 bytes; larger or empty files are refused so the next kind can try.
#pragma once

#include "reader/Reader.h"

class Reader_Buffer : public Reader {
 public:
  static constexpr uint64_t kMaxCopy = 150000000;

  ~Reader_Buffer() override;
  bool Read(void* dest, uint32_t count) override;
  bool Seek(uint64_t offset, int origin = 0) override;
  bool Open(const std::string& path, int openFlags) override;
  uint64_t GetPosition() override { return m_position; }
  uint64_t Close() override { return 0; }
  const uint8_t* Data() const override { return m_data; }
  const char* KindName() const override { return "buffer"; }

  uint8_t* m_data = nullptr;
};
