/*
 * Keeps the descriptor open and reads with pread at absolute offsets, so the position is only a
 * number kept in the object. Open, Read and Seek each check with stat that the path still exists.
 * ReadAt works without an in-memory block and zero-fills whatever it could not read.
 */
#include "reader/Reader_Disk.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Reader_Disk::~Reader_Disk() { Close(); }

uint64_t Reader_Disk::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  return 0;
}

bool Reader_Disk::PathExists() const {
  struct stat st {};
  return ::stat(m_path.c_str(), &st) == 0;
}

bool Reader_Disk::Open(const std::string& path, int) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    m_lastError = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    m_lastError = S_ISREG(st.st_mode) ? std::strerror(errno) : "not a regular file";
    ::close(fd);
    return false;
  }
  m_fd = fd;
  m_position = 0;
  m_path = path;
  m_length = static_cast<uint64_t>(st.st_size);
  // m_fd is set first so that Close() can release the descriptor on this path.
  if (!PathExists()) {
    m_lastError = "file vanished while opening";
    Close();
    return false;
  }
  return true;
}

bool Reader_Disk::Read(void* dest, uint32_t count) {
  if (m_fd < 0 || !PathExists()) return false;
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(m_fd, static_cast<uint8_t*>(dest) + done, count - done,
                        static_cast<off_t>(m_position + done));
    // A short read stops the loop; the position still moves past the bytes that did arrive.
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
  }
  m_position += done;
  return done == count;
}

bool Reader_Disk::Seek(uint64_t offset, int) {
  if (m_fd < 0 || !PathExists()) return false;
  m_position = offset;
  return true;
}

bool Reader_Disk::ReadAt(uint64_t offset, void* dest, size_t count) const {
  if (m_fd < 0 || !Contains(offset, count)) {
    if (count) std::memset(dest, 0, count);
    return false;
  }
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(m_fd, static_cast<uint8_t*>(dest) + done, count - done,
                        static_cast<off_t>(offset + done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Bytes past a short read are zeroed so callers never see leftover contents of dest.
  if (done < count) std::memset(static_cast<uint8_t*>(dest) + done, 0, count - done);
  return done == count;
}
