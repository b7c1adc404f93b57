/*
 * Checks file detection by writing made-up files and reading what DatabaseSelection::Browse stores
 * in AppState and which message boxes it shows. It covers SQLite 3 headers at the start or further
 * in, refused files with their messages in order, an SQLite 2 header anywhere, and the scan limit
 * of FindHeader.
 */
#include <gtest/gtest.h>

#include "app/DatabaseSelection.h"
#include "reader/Reader.h"
#include "support/TestDb.h"

using namespace testing_support;

namespace {

// Builds a 4096-byte zero page holding the 15-byte magic, the page size big-endian in bytes 16 and
// 17, and the encoding in byte 59, the low byte of the header's text-encoding field.
std::vector<uint8_t> Sqlite3Header(uint16_t pageSize, uint8_t encoding, const char* magic = "SQLite format 3") {
  std::vector<uint8_t> h(4096, 0);
  std::copy(magic, magic + 15, h.begin());
  h[16] = static_cast<uint8_t>(pageSize >> 8);
  h[17] = static_cast<uint8_t>(pageSize);
  h[59] = encoding;
  return h;
}

}  // namespace

TEST(Detection, FindsTheHeaderAndReadsItsFields) {
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int version;
    uint64_t headerOffset;
    uint64_t pageSize;
    bool utf8, utf16;
  };
  // 4096 filler bytes come first, then a header with page size 1024, giving an 8192-byte file.
  std::vector<uint8_t> later(4096, 0x41);
  auto h = Sqlite3Header(1024, 1);
  later.insert(later.end(), h.begin(), h.end());
  // Offsets are expected one past the header's position and version 2 stands for SQLite 3.
  // Encoding 1 sets the UTF-8 flag, 2 sets the UTF-16 flag and 3 sets neither, and a stored page
  // size of 1 reads as 65536.
  std::vector<Case> cases = {
      {"at0", Sqlite3Header(4096, 1), 2, 1, 4096, true, false},
      {"at4096", later, 2, 4097, 1024, true, false},
      {"lowercase", Sqlite3Header(4096, 2, "sqlite FORMAT 3"), 2, 1, 4096, false, true},
      {"encoding3", Sqlite3Header(4096, 3), 2, 1, 4096, false, false},
      {"pagesize0", Sqlite3Header(0, 1), 2, 1, 0, true, false},
      {"pagesize65536", Sqlite3Header(1, 1), 2, 1, 65536, true, false},
  };
  for (const Case& c : cases) {
    std::string path = dir.Path(c.name);
    WriteFile(path, c.bytes);
    AppState app;
    RecordingHost ui;
    DatabaseSelection::Browse(app, ui, path);
    EXPECT_TRUE(ui.boxes.empty()) << c.name;
    EXPECT_EQ(app.m_selVersion, c.version) << c.name;
    EXPECT_EQ(app.m_selHeaderOffset, c.headerOffset) << c.name;
    EXPECT_EQ(app.m_selPageSize, c.pageSize) << c.name;
    // The page count divides the whole file size, so at4096 expects 8192 / 1024 = 8; a page size
    // of 0 gives 0.
    EXPECT_EQ(app.m_selPageCount, c.pageSize ? c.bytes.size() / c.pageSize : 0) << c.name;
    EXPECT_EQ(app.m_selUtf8, c.utf8) << c.name;
    EXPECT_EQ(app.m_selUtf16, c.utf16) << c.name;
  }
}

TEST(Detection, RefusalsShowTheirMessagesInOrder) {
  TempDir dir;
  struct Case {
    const char* name;
    size_t size;
    std::vector<std::string> boxes;
  } cases[] = {
      {"tiny", 100, {"File Format not supported, please select file again", "Version cannot be detected.Please select the version to continue"}},
      {"512", 512, {"File Format not supported, please select file again", "Version cannot be detected.Please select the version to continue"}},
      {"2048", 2048, {"The Database content is not in its appropriate form", "Version cannot be detected.Please select the version to continue"}},
  };
  // Files of 100 and 512 bytes are refused as not supported and a 2048-byte one as badly formed.
  // Each then asks for a version and leaves version and page size at 0.
  for (const Case& c : cases) {
    std::string path = dir.Path(c.name);
    WriteFile(path, std::vector<uint8_t>(c.size, 'x'));
    AppState app;
    RecordingHost ui;
    DatabaseSelection::Browse(app, ui, path);
    EXPECT_EQ(ui.Texts(), c.boxes) << c.name;
    EXPECT_EQ(app.m_selVersion, 0);
    EXPECT_EQ(app.m_selPageSize, 0u);
  }
  AppState app;
  RecordingHost ui;
  // A missing file shows exactly one box, of kind Unreadable.
  DatabaseSelection::Browse(app, ui, dir.Path("missing"));
  EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Please select valid database file."});
  EXPECT_EQ(ui.boxes[0].kind, MessageKind::Unreadable);
}

TEST(Detection, FindsAnSqlite2HeaderAnywhere) {
  TempDir dir;
  std::string magic = "** This file contains an SQLite 2.1 database **";
  std::vector<uint8_t> atStart(2048, 0);
  std::copy(magic.begin(), magic.end(), atStart.begin());
  std::vector<uint8_t> later(4096, 1);
  later.insert(later.end(), atStart.begin(), atStart.end());
  // The later case has 4096 filler bytes first, so its expected offset is 4097; in both cases the
  // page size is expected as 1024.
  std::pair<std::vector<uint8_t>, uint64_t> cases[] = {{atStart, 0}, {later, 4097}};
  for (auto& [bytes, offset] : cases) {
    std::string path = dir.Path("v2");
    WriteFile(path, bytes);
    AppState app;
    RecordingHost ui;
    DatabaseSelection::Browse(app, ui, path);
    EXPECT_EQ(app.m_selVersion, 1);
    EXPECT_EQ(app.m_selHeaderOffset, offset);
    EXPECT_EQ(app.m_selPageSize, 1024u);
    EXPECT_TRUE(app.m_selUtf8);
  }
}

TEST(Detection, FindsTheHeaderWhateverTheBytesAroundIt) {
  TempDir dir;
  const std::string magic3 = "SQLite format 3";
  // Fill bytes taken from the magic itself check that partial matches do not throw the scan off.
  for (char fill : {' ', '3', '*', 'S', '\0'}) {
    std::vector<uint8_t> bytes(300000, static_cast<uint8_t>(fill));
    // A near miss first, then the real header in lower case at an odd offset.
    const std::string nearMiss = "SQLite format X";
    std::copy(nearMiss.begin(), nearMiss.end(), bytes.begin() + 1000);
    const std::string lower = "sqlite FORMAT 3";
    std::copy(lower.begin(), lower.end(), bytes.begin() + 200001);
    std::string path = dir.Path("f");
    WriteFile(path, bytes);
    auto reader = CreateReader(path);
    // The match at 200001 is found without regard to case. The third argument is the last start
    // searched, so a limit of 200000 finds nothing.
    EXPECT_EQ(DatabaseSelection::FindHeader(*reader, magic3, bytes.size() - 513), 200001) << "fill " << int(fill);
    EXPECT_EQ(DatabaseSelection::FindHeader(*reader, magic3, 200000), -1) << "not past the last start";
  }
}
