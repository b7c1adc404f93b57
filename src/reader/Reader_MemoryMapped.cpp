/*
 * Maps the whole file read-only and private at open, then copies from the mapping for reads. The
 * descriptor is closed right after mmap, and the destructor unmaps using the length recorded at
 * open.
 */
#include "reader/Reader_MemoryMapped.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

Reader_MemoryMapped::~Reader_MemoryMapped() {
  if (m_view != nullptr) ::munmap(const_cast<uint8_t*>(m_view), m_length);
}

bool Reader_MemoryMapped::Open(const std::string& path, int) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    m_lastError = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    m_position = 0;
    m_path = path;
    m_length = static_cast<uint64_t>(st.st_size);
    // mmap refuses a zero length, so an empty file leaves m_view null and Open reports failure.
    if (m_length != 0) {
      void* p = ::mmap(nullptr, m_length, PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        m_view = static_cast<const uint8_t*>(p);
      } else {
        m_lastError = std::strerror(errno);
      }
    }
  } else {
    m_lastError = "not a regular file";
  }
  ::close(fd);  // the mapping keeps the file alive
  return m_view != nullptr;
}

bool Reader_MemoryMapped::Read(void* dest, uint32_t count) {
  if (m_view == nullptr || count >= m_length || !Contains(m_position, count)) return false;
  std::memcpy(dest, m_view + m_position, count);
  m_position += count;
  return true;
}

bool Reader_MemoryMapped::Seek(uint64_t offset, int) {
  // A seek to the file's length or beyond is refused and leaves the position unchanged.
  if (m_view == nullptr || offset >= m_length) return false;
  m_position = offset;
  return true;
}
