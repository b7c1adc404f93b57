// Reader kind of last resort: the file stays open and every read goes to the disk. Opens empty
// files too (length 0). When the path has vanished, Read and Seek do nothing.
#pragma once

#include "reader/Reader.h"

class Reader_Disk : public Reader {
 public:
  ~Reader_Disk() override;
  bool Read(void* dest, uint32_t count) override;
  bool Seek(uint64_t offset, int origin = 0) override;
  bool Open(const std::string& path, int openFlags) override;
  uint64_t GetPosition() override { return m_position; }
  uint64_t Close() override;
  bool ReadAt(uint64_t offset, void* dest, size_t count) const override;
  const char* KindName() const override { return "disk"; }

 private:
  bool PathExists() const;
  int m_fd = -1;
};
