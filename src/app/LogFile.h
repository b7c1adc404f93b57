// The log file: UTF-16 little-endian with a byte-order mark, a separator line at every program
// start, and one CR LF line per logged step, written at once (no buffering) so a crash loses
// nothing. A file that cannot be created leaves the log list working without it.
#pragma once

#include <ctime>
#include <string>

class LogFile {
 public:
  LogFile() = default;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile();

  // "NorlakSQLite_log_" + day-month-year-hour-minute-second (no leading zeros) + ".txt".
  static std::string FileNameFor(const std::tm& localTime);
  // The desktop folder (XDG_DESKTOP_DIR, else $HOME/Desktop), created if missing; "" when unknown.
  static std::string DesktopFolder();

  // Opens or creates the file, writes the BOM to a new file and the separator line.
  bool Open(const std::string& path);
  void WriteLine(const std::string& utf8);
  void Close();
  bool IsOpen() const { return m_fd >= 0; }
  const std::string& Path() const { return m_path; }

 private:
  void WriteUtf16(const std::string& utf8);
  int m_fd = -1;
  std::string m_path;
};
