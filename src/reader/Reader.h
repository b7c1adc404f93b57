// Positioned read access to the damaged file. Every byte the engines take from the source goes
// through one of these; the source is only ever opened read-only.
//
// Ownership: a reader is created on the heap by CreateReader() and owned by whoever holds the
// current file (the frame model); destroy it through the base.
// Threads: no lock. One thread at a time (the run flag keeps scan, preview and save apart).
// Damaged input: the reader knows nothing of pages; out-of-range reads are refused, never served.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class Reader {
 public:
  Reader() = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  virtual ~Reader();
  // Copies count bytes at the current position and advances it. Refused reads leave the
  // position alone; each kind documents what it copies on refusal.
  virtual bool Read(void* dest, uint32_t count);
  // Offsets are absolute; origin is accepted for call-site compatibility and ignored.
  virtual bool Seek(uint64_t offset, int origin = 0);
  virtual bool Open(const std::string& path, int openFlags);
  virtual uint64_t GetPosition();
  virtual uint64_t Close();

  // Reads [offset, offset + count) without touching the position. Returns false and zero-fills
  // dest when any part of the range lies outside the file, so callers never see stale bytes.
  virtual bool ReadAt(uint64_t offset, void* dest, size_t count) const;
  // The whole file as one block when the kind holds it in memory, else nullptr.
  virtual const uint8_t* Data() const { return nullptr; }
  virtual const char* KindName() const { return "base"; }

  // True when [offset, offset + count) lies inside the file, without overflow.
  bool Contains(uint64_t offset, uint64_t count) const {
    return offset <= m_length && count <= m_length - offset;
  }

  uint64_t m_position = 0;
  uint64_t m_length = 0;
  std::string m_path;
  // The operating system's reason for the last failed open, for the log.
  std::string m_lastError;
};

// Tries the in-memory copy, then the read-only mapping, then plain reads, and returns the first
// kind that opens. Returns nullptr when none can; osError then holds the system's reason.
std::unique_ptr<Reader> CreateReader(const std::string& path, std::string* osError = nullptr);
