// One desktop app per user: a lock held on a file in the user's runtime folder for the life of
// the process. The system drops the lock when the process ends, however it ends.
#pragma once

#include <string>

class SingleInstance {
 public:
  explicit SingleInstance(std::string lockPath = DefaultPath());
  ~SingleInstance();
  // True when this process holds the lock (no other copy runs).
  bool Acquired() const { return m_fd >= 0; }
  static std::string DefaultPath();

 private:
  int m_fd = -1;
};
