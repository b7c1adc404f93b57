/*
 * Copies the file whole into one malloc block at open and serves reads from that copy. The
 * descriptor is closed before Open returns whether or not the copy succeeded, and the copy is kept
 * only when every byte arrived.
 */
#include "reader/Reader_Buffer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Reader_Buffer::~Reader_Buffer() { std::free(m_data); }

bool Reader_Buffer::Open(const std::string& path, int) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    m_lastError = std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    uint64_t length = static_cast<uint64_t>(st.st_size);
    m_position = 0;
    m_length = length;
    // Refuses empty files and those of kMaxCopy bytes or more; ok stays false, so CreateReader
    // moves on to the mapping.
    if ((length >> 32) == 0 && length != 0 && length < kMaxCopy) {
      m_data = static_cast<uint8_t*>(std::malloc(length));
      if (m_data != nullptr) {
        uint64_t done = 0;
        while (done < length) {
          ssize_t n = ::pread(fd, m_data + done, length - done, static_cast<off_t>(done));
          // Zero means the file ended early and negative means an error; either stops the loop,
          // and the length check below then fails.
          if (n <= 0) break;
          done += static_cast<uint64_t>(n);
        }
        ok = done == length;
        if (!ok) {
          m_lastError = std::strerror(errno ? errno : EIO);
          std::free(m_data);
          m_data = nullptr;
        }
      }
    }
  } else {
    m_lastError = S_ISREG(st.st_mode) ? std::strerror(errno) : "not a regular file";
  }
  ::close(fd);
  if (ok) m_path = path;
  return ok;
}

bool Reader_Buffer::Read(void* dest, uint32_t count) {
  if (m_data == nullptr || count >= m_length || !Contains(m_position, count)) return false;
  std::memcpy(dest, m_data + m_position, count);
  m_position += count;
  return true;
}

bool Reader_Buffer::Seek(uint64_t offset, int) {
  if (m_data == nullptr || offset >= m_length) return false;
  m_position = offset;
  return true;
}
