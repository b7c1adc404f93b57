/*
 * Takes an exclusive, non-blocking flock on a per-user file and keeps the descriptor open while
 * the object lives; closing it releases the lock.
 */
#include "ui/SingleInstance.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

std::string SingleInstance::DefaultPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder = runtime && *runtime ? runtime : "/tmp";
  return folder + "/lazulite-gui-" + std::to_string(::getuid()) + ".lock";
}

SingleInstance::SingleInstance(std::string lockPath) {
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // Any failure, an unopenable file included, leaves m_fd at -1, so Acquired() reports false.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  m_fd = fd;
}

SingleInstance::~SingleInstance() {
  if (m_fd >= 0) ::close(m_fd);
}
