/*
 * Base reader stubs and the factory that picks a reader kind for a path; the base Read, Seek and
 * Open report success without doing anything, so each kind overrides them.
 */
#include "reader/Reader.h"

#include <cstring>

#include "reader/Reader_Buffer.h"
#include "reader/Reader_Disk.h"
#include "reader/Reader_MemoryMapped.h"

Reader::~Reader() = default;
bool Reader::Read(void*, uint32_t) { return true; }
bool Reader::Seek(uint64_t, int) { return true; }
bool Reader::Open(const std::string&, int) { return true; }
uint64_t Reader::GetPosition() { return 0; }
uint64_t Reader::Close() { return 0; }

bool Reader::ReadAt(uint64_t offset, void* dest, size_t count) const {
  const uint8_t* data = Data();
  // A kind with no in-memory block (Data() is nullptr) is refused here, which is why Reader_Disk
  // overrides ReadAt.
  if (data == nullptr || !Contains(offset, count)) {
    if (count) std::memset(dest, 0, count);
    return false;
  }
  if (count) std::memcpy(dest, data + offset, count);
  return true;
}

std::unique_ptr<Reader> CreateReader(const std::string& path, std::string* osError) {
  std::unique_ptr<Reader> r = std::make_unique<Reader_Buffer>();
  if (r->Open(path, 0)) return r;
  r = std::make_unique<Reader_MemoryMapped>();
  if (r->Open(path, 0)) return r;
  r = std::make_unique<Reader_Disk>();
  if (r->Open(path, 0)) return r;
  // Only the last kind's error is reported, because each attempt replaced r.
  if (osError) *osError = r->m_lastError;
  return nullptr;
}
