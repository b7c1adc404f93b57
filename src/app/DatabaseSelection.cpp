/*
 * Locates a database header in a file and records its parameters in AppState. Browse checks the
 * path and opens a Reader. It then calls DetectVersion, which uses FindHeader to search for the
 * SQLite 3 signature first and the SQLite 2 one second, and reads page size and text encoding from
 * the header that was found. FindHeader searches a mapped file in one pass, or otherwise reads it
 * in overlapping chunks, and FindInBlock searches each of them.
 */
#include "app/DatabaseSelection.h"

#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "reader/Reader.h"

namespace {

// Compares ASCII case-insensitively by uppercasing lowercase letters on both sides; p must have
// pattern.size() readable bytes.
bool MatchesAt(const uint8_t* p, const std::string& pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    uint8_t a = p[i], b = static_cast<uint8_t>(pattern[i]);
    if (a >= 'a' && a <= 'z') a -= 32;
    if (b >= 'a' && b <= 'z') b -= 32;
    if (a != b) return false;
  }
  return true;
}

// Jumps between occurrences of one byte of the pattern whose case never changes, with memchr.
// The byte is the one rarest in a sample of the data, so text full of blanks or binary full of
// digits is searched at memory speed all the same.
int64_t FindInBlock(const uint8_t* data, uint64_t size, const std::string& pattern, uint64_t lastStart) {
  const size_t m = pattern.size();
  if (size < m) return -1;
  uint64_t counts[256] = {};
  for (uint64_t i = 0; i < std::min<uint64_t>(size, 65536); ++i) ++counts[data[i]];
  size_t anchor = 0;
  bool found = false;
  for (size_t i = 0; i < m; ++i) {
    auto c = static_cast<uint8_t>(pattern[i]);
    // Letters cannot be anchors because a match may hold them in either case; of the other bytes,
    // the one least frequent in the first 64 KiB wins. For "SQLite format 3" the candidates are
    // the two blanks and '3'.
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') continue;
    if (!found || counts[c] < counts[static_cast<uint8_t>(pattern[anchor])]) anchor = i;
    found = true;
  }
  const uint8_t a = static_cast<uint8_t>(pattern[anchor]);
  // Starts are capped so the whole pattern fits: with size 100, a 15-byte pattern and lastStart
  // 500, the last start tried is 85.
  const uint64_t limit = std::min<uint64_t>(lastStart, size - m);
  for (uint64_t q = anchor; q <= limit + anchor;) {
    const void* hit = std::memchr(data + q, a, limit + anchor + 1 - q);
    if (hit == nullptr) return -1;
    q = static_cast<uint64_t>(static_cast<const uint8_t*>(hit) - data);
    // A hit of the anchor byte at q means the candidate starts anchor bytes earlier; with anchor
    // 14, a hit at 114 tests start 100.
    if (MatchesAt(data + q - anchor, pattern)) return static_cast<int64_t>(q - anchor);
    ++q;
  }
  return -1;
}

}  // namespace

int64_t DatabaseSelection::FindHeader(const Reader& reader, const std::string& pattern, uint64_t lastStart) {
  if (reader.m_length < pattern.size()) return -1;
  if (const uint8_t* data = reader.Data()) return FindInBlock(data, reader.m_length, pattern, lastStart);
  const uint64_t kChunk = 4u << 20;
  std::vector<uint8_t> buf(kChunk + pattern.size());
  // Each read takes kChunk + m - 1 bytes but only starts below kChunk are searched in it. A header
  // crossing a chunk boundary is therefore found in the earlier chunk, and no start is tested
  // twice.
  for (uint64_t start = 0; start <= lastStart && start < reader.m_length; start += kChunk) {
    uint64_t n = std::min<uint64_t>(kChunk + pattern.size() - 1, reader.m_length - start);
    reader.ReadAt(start, buf.data(), n);
    int64_t hit = FindInBlock(buf.data(), n, pattern, std::min<uint64_t>(lastStart - start, kChunk - 1));
    if (hit >= 0) return static_cast<int64_t>(start) + hit;
  }
  return -1;
}

int DatabaseSelection::DetectVersion(const Reader& reader, uint64_t& headerOffset, UiHost& ui) {
  const uint64_t length = reader.m_length;
  if (length < 512) {
    ui.ShowMessage("File Format not supported, please select file again", kAppTitle, MessageKind::Error);
    return 0;
  }
  headerOffset = 0;
  // A SQLite 3 header must start at least 513 bytes before the end. For a 512-byte file, length -
  // 513 wraps around, and the guard turns it into 0 so only the start is tried.
  int64_t p3 = FindHeader(reader, kSqlite3Magic, length - 513 > length ? 0 : length - 513);
  if (p3 >= 0) {
    // Stored 1-based, so a SQLite 3 header at byte 0 gives offset 1, while a SQLite 2 header there
    // keeps 0.
    headerOffset = static_cast<uint64_t>(p3) + 1;
    return 2;
  }
  headerOffset = 0;
  if (length < 1024) {
    ui.ShowMessage("File Format not supported, please select file again", kAppTitle, MessageKind::Error);
    return 0;
  }
  int64_t p2 = FindHeader(reader, kSqlite2Magic, length - 1024);
  if (p2 == 0) return 1;  // at the start the offset stays 0
  if (p2 > 0) {
    headerOffset = static_cast<uint64_t>(p2) + 1;
    return 1;
  }
  ui.ShowMessage("The Database content is not in its appropriate form", kAppTitle, MessageKind::Error);
  return 0;
}

void DatabaseSelection::Browse(AppState& app, UiHost& ui, const std::string& path) {
  app.m_selHeaderOffset = 0;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    ui.ShowMessage("Please select valid database file.", kAppTitle, MessageKind::Unreadable);
    return;
  }
  app.m_selPath = path;
  app.m_selPageSize = 0;
  app.m_saveMode = 0;
  app.m_selUtf8 = false;
  app.m_selUtf16 = false;
  std::unique_ptr<Reader> reader = CreateReader(path);
  if (!reader) {
    ui.ShowMessage("The database file is used by other process.", kAppTitle, MessageKind::Unreadable);
    return;
  }
  app.m_selVersion = DetectVersion(*reader, app.m_selHeaderOffset, ui);
  const uint64_t length = reader->m_length;
  if (app.m_selVersion != 1 && app.m_selVersion != 2) {
    ui.ShowMessage("Version cannot be detected.Please select the version to continue", kAppTitle,
                   MessageKind::Error);
    return;
  }
  uint64_t pageSize = 0;
  if (app.m_selVersion == 2) {
    uint64_t pos = app.m_selHeaderOffset ? app.m_selHeaderOffset - 1 : 0;
    uint8_t header[100];
    reader->ReadAt(pos, header, sizeof header);
    // Page size is the big-endian 16-bit value at bytes 16 and 17 of the header.
    pageSize = (uint64_t{header[16]} << 8) | header[17];
    // The format writes 65536 as 1.
    if (pageSize == 1) pageSize = 65536;
    // Header byte 59 selects the text encoding: 1 sets UTF-8, 2 sets UTF-16, and any other value
    // leaves both flags false.
    if (header[59] == 1) app.m_selUtf8 = true;
    else if (header[59] == 2) app.m_selUtf16 = true;
  } else {
    app.m_selUtf8 = true;
    pageSize = 1024;
  }
  app.m_selPageSize = pageSize;
  // Counted over the whole file, not from the header: a 10240-byte file with 4096-byte pages gives
  // 2.
  app.m_selPageCount = pageSize ? length / pageSize : 0;
}
