/*
 * Writes the log as UTF-16 little-endian text through a raw file descriptor. Open appends to an
 * existing file, or creates one with a byte-order mark, and then writes a separator. WriteLine
 * converts each UTF-8 line and writes it at once, and Close and the destructor release the
 * descriptor.
 */
#include "app/LogFile.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/TextCodec.h"

LogFile::~LogFile() { Close(); }

std::string LogFile::FileNameFor(const std::tm& t) {
  // Fields have no leading zeros; tm_mon and tm_year are shifted to a 1-based month and a full
  // year.
  return "NorlakSQLite_log_" + std::to_string(t.tm_mday) + "-" + std::to_string(t.tm_mon + 1) + "-" +
         std::to_string(t.tm_year + 1900) + "-" + std::to_string(t.tm_hour) + "-" + std::to_string(t.tm_min) +
         "-" + std::to_string(t.tm_sec) + ".txt";
}

std::string LogFile::DesktopFolder() {
  const char* home = std::getenv("HOME");
  std::string folder;
  if (const char* xdg = std::getenv("XDG_DESKTOP_DIR"); xdg && *xdg) folder = xdg;
  if (folder.empty() && home && *home) {
    // user-dirs.dirs holds lines like XDG_DESKTOP_DIR="$HOME/Desktop"
    std::ifstream dirs(std::string(home) + "/.config/user-dirs.dirs");
    for (std::string line; std::getline(dirs, line);) {
      // Every matching line is taken, so the last one in the file wins; surrounding quotes are
      // stripped and a leading $HOME is replaced.
      if (line.rfind("XDG_DESKTOP_DIR=", 0) != 0) continue;
      std::string v = line.substr(16);
      if (v.size() >= 2 && v.front() == '"') v = v.substr(1, v.size() - 2);
      if (v.rfind("$HOME", 0) == 0) v = std::string(home) + v.substr(5);
      folder = v;
    }
    if (folder.empty()) folder = std::string(home) + "/Desktop";
  }
  if (folder.empty()) return {};
  ::mkdir(folder.c_str(), 0755);
  if (folder.back() != '/') folder += '/';
  return folder;
}

bool LogFile::Open(const std::string& path) {
  Close();
  // Existence is tested before open because O_CREAT makes the file exist either way, and the BOM
  // belongs only in a new file.
  bool exists = ::access(path.c_str(), F_OK) == 0;
  m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (m_fd < 0) return false;
  m_path = path;
  if (!exists) {
    static const unsigned char kBom[2] = {0xFF, 0xFE};
    // A failed BOM write still leaves the file open and returns true, but skips the separator
    // line.
    if (::write(m_fd, kBom, 2) != 2) return true;
  }
  WriteUtf16("\r\n" + std::string(80, '*') + "\r\n");
  return true;
}

void LogFile::WriteUtf16(const std::string& utf8) {
  if (m_fd < 0) return;
  std::u16string u = text::Utf8ToUtf16(utf8);
  std::string bytes;
  bytes.reserve(u.size() * 2);
  for (char16_t c : u) {
    // Low byte first, then high byte, which matches the BOM's little-endian order.
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(m_fd, p, left);
    // Short writes are continued; an error or a zero-byte write drops the rest of the text.
    if (n <= 0) return;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

void LogFile::WriteLine(const std::string& utf8) { WriteUtf16(utf8 + "\r\n"); }

void LogFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}
