/*
 * Tests how CreateReader picks between the buffer, memory-mapped and disk readers, and the bounds
 * each reader kind enforces. Every case builds its own file inside a TempDir, with SparseFile or
 * WriteFile.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "reader/Reader.h"
#include "reader/Reader_Buffer.h"
#include "reader/Reader_Disk.h"
#include "reader/Reader_MemoryMapped.h"
#include "support/TestDb.h"

using namespace testing_support;

namespace {

// ftruncate sets the length without writing data, so even the 150,000,000-byte case costs almost
// no disk space.
std::string SparseFile(const TempDir& dir, const std::string& name, uint64_t size) {
  std::string path = dir.Path(name);
  int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
  ::close(fd);
  return path;
}

}  // namespace

// The cases bracket the cut-over: 149,999,999 bytes are still copied into a buffer, while
// 150,000,000 bytes are mapped.
TEST(CreateReader, PicksTheKindBySize) {
  TempDir dir;
  struct Case {
    uint64_t size;
    const char* kind;
  } cases[] = {
      {1, "buffer"},
      {149999999, "buffer"},
      {150000000, "mapped"},
      {0, "disk"},  // an empty file can be neither copied nor mapped
  };
  for (const Case& c : cases) {
    std::string path = SparseFile(dir, "f" + std::to_string(c.size), c.size);
    auto r = CreateReader(path);
    ASSERT_TRUE(r) << c.size;
    EXPECT_STREQ(r->KindName(), c.kind) << c.size;
    EXPECT_EQ(r->m_length, c.size);
  }
}

TEST(CreateReader, MissingFileGivesNoReaderAndTheSystemsReason) {
  TempDir dir;
  std::string reason;
  EXPECT_EQ(CreateReader(dir.Path("absent"), &reason), nullptr);
  // The reason carries the system's own text for a missing file.
  EXPECT_NE(reason.find("No such file"), std::string::npos) << reason;
}

// A read that asks for the whole length fails even at 0, yet a 2-byte read at 8 of a 10-byte file
// succeeds and leaves the position at 10. A seek must land before the end. A refused read keeps
// the position, and a refused ReadAt zeroes the buffer.
TEST(Reader, InMemoryKindsRefuseReadsAndSeeksAtOrPastTheEnd) {
  TempDir dir;
  std::string path = dir.Path("ten");
  WriteFile(path, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  std::unique_ptr<Reader> kinds[] = {std::make_unique<Reader_Buffer>(), std::make_unique<Reader_MemoryMapped>()};
  for (auto& r : kinds) {
    ASSERT_TRUE(r->Open(path, 0)) << r->KindName();
    uint8_t buf[16] = {};
    EXPECT_FALSE(r->Read(buf, 10)) << "a read of the whole length fails even at 0";
    EXPECT_FALSE(r->Seek(10)) << "seek to the length";
    EXPECT_TRUE(r->Seek(8));
    EXPECT_FALSE(r->Read(buf, 3)) << "past the end";
    EXPECT_EQ(r->GetPosition(), 8u);
    EXPECT_TRUE(r->Read(buf, 2));
    EXPECT_EQ(buf[0], 8);
    EXPECT_EQ(r->GetPosition(), 10u);
    EXPECT_FALSE(r->ReadAt(9, buf, 2));
    EXPECT_EQ(buf[0], 0) << "a refused positioned read leaves zeros, not stale bytes";
  }
}

// On POSIX an unlinked file stays readable through a descriptor that is already open, so these
// refusals show that the disk reader checks the path itself.
TEST(Reader, DiskKindStopsReadingWhenThePathVanishes) {
  TempDir dir;
  std::string path = dir.Path("gone");
  WriteFile(path, {1, 2, 3, 4});
  Reader_Disk r;
  ASSERT_TRUE(r.Open(path, 0));
  uint8_t b[2] = {};
  EXPECT_TRUE(r.Read(b, 2));
  ::unlink(path.c_str());
  EXPECT_FALSE(r.Read(b, 2));
  EXPECT_FALSE(r.Seek(0));
}
