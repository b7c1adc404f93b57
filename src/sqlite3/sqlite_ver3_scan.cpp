// ScanFile of the SQLite 3 engine: header and page-size checks, the page header pass, the walk of
// the schema b-tree, the classification of each record text and the filling of the tree.
#include <algorithm>
#include <cstring>

#include "engine/TextCodec.h"
#include "reader/Reader.h"
#include "sqlite3/CellLayout.h"
#include "sqlite3/DdlParser.h"
#include "sqlite3/sqlite_ver3.h"

namespace {

// Caps the recursion depth of the schema walk, so a damaged chain of interior pages cannot recurse
// without end; the visited array separately ends cycles.
constexpr int kMaxDepth = 64;
constexpr const char* kCorrupted = "File is corrupted";

// Compares the keyword ASCII case-insensitively against the text at pos, widening each unit to
// char16_t so one body serves 8-bit and 16-bit text; it fails when the text ends before the
// keyword does.
template <class Ch>
bool StartsCI(const Ch* t, size_t len, size_t pos, const char* kw) {
  for (size_t k = 0; kw[k]; ++k) {
    if (pos + k >= len) return false;
    if (text::AsciiUpper(static_cast<char16_t>(t[pos + k])) != static_cast<char16_t>(text::AsciiUpper(kw[k]))) return false;
  }
  return true;
}

// 8-bit text is copied byte for byte and 16-bit text is converted, so log lines are always UTF-8.
template <class Ch>
std::string Utf8Of(const Ch* p, size_t n) {
  if constexpr (sizeof(Ch) == 1) return std::string(reinterpret_cast<const char*>(p), n);
  else return text::Utf16ToUtf8(std::u16string_view(p, n));
}

// Byte length of a record value from its serial type: fixed sizes for types 0 to 11, else (type -
// 12) / 2, so type 23 (text) is 5 bytes and type 24 (blob) is 6.
uint64_t SerialSize(uint64_t type) {
  static const uint8_t kFixed[12] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
  return type < 12 ? kFixed[type] : (type - 12) / 2;
}

}  // namespace

// Points straight into the reader's mapped data when the whole page lies inside it; otherwise the
// page is read into scratch, and the result then lives only as long as scratch is left unchanged.
const uint8_t* sqlite_ver3::Page(uint32_t pgno, std::vector<uint8_t>& scratch) const {
  const Reader* r = m_pFrame->State().m_pReader;
  uint64_t start = PageStart(pgno);
  if (const uint8_t* data = r->Data(); data && r->Contains(start, m_ps)) return data + start;
  scratch.resize(m_ps);
  r->ReadAt(start, scratch.data(), m_ps);
  return scratch.data();
}

// Reads the payload-size and rowid varints at the cell start, copies the local bytes that fit the
// cell's room, then follows the overflow chain until the payload is whole or the chain fails.
sqlite_ver3::PayloadStatus sqlite_ver3::GatherPayload(const uint8_t* page, uint32_t pgno, uint16_t c, uint16_t extent,
                                                      uint64_t& payloadSize, int64_t& rowid,
                                                      std::vector<uint8_t>& out) const {
  out.clear();
  const uint8_t* end = page + m_ps;
  // The cell's room ends at c + extent, or at the page end when the extent is 0, and never past
  // the page: c = 3000 with extent 0 on a 4096-byte page gives 4096.
  uint64_t areaEnd = std::min<uint64_t>(uint64_t{c} + (extent ? extent : m_ps - c), m_ps);
  uint64_t v = 0;
  int n1 = cell::ReadVarint(page + c, end, payloadSize);
  int n2 = cell::ReadVarint(page + c + n1, end, v);
  rowid = static_cast<int64_t>(v);
  uint64_t local = uint64_t{c} + n1 + n2;
  // Header varints that already run past the room leave no payload bytes to copy.
  if (local > areaEnd) return PayloadStatus::ChainEnded;
  // The format's own local size, when the cell's room agrees with it; else the room measured
  // from the neighbours, as a damaged page leaves nothing better.
  uint64_t localSize = cell::LocalPayload(payloadSize, m_usable);
  bool spills = payloadSize > localSize;
  // When the format's local size plus a 4-byte overflow pointer does not fit the room, the room
  // decides: payload 500 with 200 bytes of room spills and keeps 196 local bytes.
  if (local + localSize + (spills ? 4 : 0) > areaEnd) {
    spills = payloadSize > areaEnd - local;
    if (spills && areaEnd - local < 4) {
      // No room left even for an overflow pointer: the payload ends with the bytes there are.
      out.assign(page + local, page + areaEnd);
      return PayloadStatus::ChainEnded;
    }
    localSize = spills ? areaEnd - local - 4 : payloadSize;
  }
  out.assign(page + local, page + local + localSize);
  if (!spills) return PayloadStatus::Complete;
  const Reader* r = m_pFrame->State().m_pReader;
  const uint32_t pageCount = static_cast<uint32_t>(m_pageHeaders.size());
  // The first overflow page number sits right after the local bytes.
  uint32_t next = cell::Get32(page + local + localSize);
  if (next == 0) return PayloadStatus::FirstPointerZero;
  if (next > pageCount) return PayloadStatus::FirstPointerBad;
  std::vector<uint8_t> seen;  // overflow pages of this payload, so a cycle ends the chain
  uint64_t remaining = payloadSize - localSize;
  // Each overflow page holds a 4-byte next link and then up to usable - 4 bytes; with 4096 usable,
  // 10000 remaining bytes take chunks of 4092, 4092 and 1816.
  const uint32_t chunkMax = m_usable - 4;
  while (remaining > 0) {
    if (next == 0) return PayloadStatus::ChainEnded;
    if (next > pageCount) return PayloadStatus::LinkOutOfFile;
    // Grows at least to index next, doubling so a long chain does not resize on every page.
    if (seen.size() <= next) seen.resize(std::max<size_t>(next + 1, seen.size() * 2), 0);
    if (seen[next]) return PayloadStatus::ChainEnded;
    seen[next] = 1;
    uint8_t link[4];
    r->ReadAt(PageStart(next), link, 4);
    uint64_t chunk = std::min<uint64_t>(remaining, chunkMax);
    size_t at = out.size();
    out.resize(at + chunk);
    r->ReadAt(PageStart(next) + 4, out.data() + at, chunk);
    remaining -= chunk;
    next = cell::Get32(link);
  }
  return PayloadStatus::Complete;
}

// Resets the progress counters, then checks the page size, the text form and the magic string
// before any page is read.
void sqlite_ver3::ScanFile(const std::string&) {
  FrameState& st = m_pFrame->State();
  st.m_progressCount = 0;
  m_rowCount2 = 0;
  const Reader* reader = st.m_pReader;
  const uint64_t length = reader ? reader->m_length : 0;
  if (st.m_headerOffset != 0) st.m_headerOffset -= 1;
  m_hoff = st.m_headerOffset;
  uint8_t header[100];
  if (reader) reader->ReadAt(m_hoff, header, sizeof header);
  else std::memset(header, 0, sizeof header);
  const uint64_t avail = length > m_hoff ? length - m_hoff : 0;
  const uint64_t ps = st.m_pageSize;
  // The page size must be a non-zero multiple of 512, at most 65536, and must divide the bytes
  // after the header exactly: 8192 passes for 81920 bytes, while 1000 fails.
  if (ps == 0 || ps % 512 != 0 || avail % ps != 0 || ps > 65536) {
    m_pFrame->OwnedMessageBox("The Database page_size is invalid", "File_Page_Size_Error");
    return;
  }
  // The low byte of the header's big-endian text-encoding field at offset 56 gives 1 for UTF-8 and
  // 2 for UTF-16; a forced m_utf8 or m_utf16 overrides it, and any other value fills the tree
  // without walking.
  m_form = header[59];
  if (m_utf8) m_form = 1;
  if (m_utf16) m_form = 2;
  if (m_form != 1 && m_form != 2) {
    FillTree(Utf16Form());
    return;
  }
  bool magic = true;
  // The first 15 header bytes must match the magic text, case-insensitively.
  for (int i = 0; i < 15; ++i) magic = magic && text::AsciiUpper(static_cast<char>(header[i])) == text::AsciiUpper("SQLite format 3"[i]);
  if (!magic || avail == 0) {
    m_pFrame->OwnedMessageBox("The Database content is not in its appropriate form", "File_Corrupted");
    return;
  }
  m_ps = static_cast<uint32_t>(ps);
  // Reserved bytes at the end of each page; a value that leaves no room is damage, read as none.
  m_usable = m_ps - (header[20] <= m_ps - 480 ? header[20] : 0);
  if (!ReadPageHeaders()) return;
  if (!Utf16Form()) m_pFrame->AppendLog("Searching File DDL ");

  std::vector<uint8_t> visited(m_pageHeaders.size() + 1, 0);
  const PageHeader& p1 = m_pageHeaders[0];
  // Page 1 is the schema root: 8-bit files start with pass A and UTF-16 files with pass C, and
  // page 1's cell count sets the progress range for its left side.
  bool ok = WalkSchemaPage(1, Utf16Form() ? Pass::C : Pass::A, 0, visited, p1.cellCount);
  if (ok) FillTree(Utf16Form());
}

// Fills m_pageHeaders with one 12-byte header per whole page; page 1's header sits 100 bytes in,
// past the file header.
bool sqlite_ver3::ReadPageHeaders() {
  const Reader* reader = m_pFrame->State().m_pReader;
  // Counts whole pages only; a partial trailing page is not read.
  const uint64_t n = (reader->m_length - m_hoff) / m_ps;
  // Progress is counted in thousands of pages.
  if (!Utf16Form()) m_pFrame->ProgressRange(n / 1000);
  m_pFrame->AppendLog(Utf16Form() ? "Reading File page header " : "File page_header is reading");
  m_pageHeaders.resize(n);
  const uint8_t* data = reader->Data();
  uint8_t rec[12];
  for (uint64_t i = 0; i < n; ++i) {
    uint64_t at = i == 0 ? m_hoff + 100 : m_hoff + i * m_ps;
    if (data) std::memcpy(rec, data + at, 12);
    else reader->ReadAt(at, rec, 12);
    PageHeader& h = m_pageHeaders[i];
    h.type = rec[0];
    h.firstFreeblock = cell::Get16(rec + 1);
    h.cellCount = cell::Get16(rec + 3);
    h.contentStart = cell::Get16(rec + 5);
    h.fragmented = rec[7];
    // On leaf pages these four bytes are already cell data, so rightChild is meaningful only for
    // interior pages.
    h.rightChild = cell::Get32(rec + 8);
    if (!h.Usable()) {
      // Page 1's type decides whether the page size or the file is wrong at all; any other page
      // is one damaged page among many, and the rest of the file is still worth reading.
      if (i == 0 && !Utf16Form()) {
        m_pageHeaders.resize(1);
        m_pFrame->AppMessageBox("Error in page size or in file");
        return false;
      }
      m_pFrame->AppendLog("Page " + std::to_string(i + 1) + " has an unknown page type and is skipped");
    }
    if (!Utf16Form() && i % 1000 == 0) m_pFrame->ProgressPos(i / 1000 + 1);
  }
  return true;
}

// Depth-first walk of the schema b-tree: interior children in cell order, then the right child,
// and every leaf goes to ReadSchemaLeaf.
bool sqlite_ver3::WalkSchemaPage(uint32_t pgno, Pass pass, int depth, std::vector<uint8_t>& visited, uint16_t rangeCells) {
  // A page already seen is skipped as a success, so cycles end quietly.
  if (visited[pgno] || depth > kMaxDepth) return true;
  visited[pgno] = 1;
  const PageHeader& h = m_pageHeaders[pgno - 1];
  // Every page that is not a usable interior table page goes to ReadSchemaLeaf, which returns at
  // once on an unusable one.
  if (h.type != 5 || !h.Usable()) return ReadSchemaLeaf(pgno, pass, rangeCells);
  const uint32_t pageCount = static_cast<uint32_t>(m_pageHeaders.size());
  const uint32_t hdrOff = pgno == 1 ? 100 : 0;
  std::vector<uint8_t> scratch;
  const uint8_t* page = Page(pgno, scratch);
  std::vector<uint8_t> own(page, page + m_ps);  // children reuse the scratch buffers
  const size_t cells = std::min<size_t>(h.cellCount, (m_ps - hdrOff - 12) / 2);
  for (size_t i = 0; i < cells; ++i) {
    uint16_t ptr = cell::Get16(own.data() + hdrOff + 12 + 2 * i);
    uint32_t child = ptr + 4u <= m_ps ? cell::Get32(own.data() + ptr) : 0;
    // A child page of 0, or one beyond the page count or the file, stops the whole walk with a
    // message.
    if (child == 0 || child > pageCount || uint64_t{child} * m_ps > m_pFrame->State().m_pReader->m_length) {
      m_pFrame->OwnedMessageBox("The Database content is not in its appropriate form", "File_Corrupted");
      return false;
    }
    if (!WalkSchemaPage(child, pass, depth + 1, visited, rangeCells)) return false;
  }
  uint32_t right = h.rightChild;
  if (right == 0 || right > pageCount || uint64_t{right} * m_ps > m_pFrame->State().m_pReader->m_length) {
    m_pFrame->OwnedMessageBox("you choose the wrong file please choose again", "File_Format_Not_Supported");
    return false;
  }
  // Page 1's right-most side is read by the right-most pass rules.
  Pass rightPass = pgno == 1 ? (pass == Pass::A ? Pass::B : Pass::D) : pass;
  const PageHeader& rh = m_pageHeaders[right - 1];
  // The progress range follows the right child's own cell count only when the walk leaves page 1.
  return WalkSchemaPage(right, rightPass, depth + 1, visited, pgno == 1 ? rh.cellCount : rangeCells);
}

// Reads each cell of a schema leaf as record text and classifies it; the first text that fails
// classification ends the walk.
bool sqlite_ver3::ReadSchemaLeaf(uint32_t pgno, Pass pass, uint16_t rangeCells) {
  const PageHeader& h = m_pageHeaders[pgno - 1];
  if (!h.Usable()) return true;  // already logged by the page header pass
  const uint32_t hdrOff = pgno == 1 ? 100 : 0;
  std::vector<uint8_t> scratch;
  const uint8_t* page = Page(pgno, scratch);
  std::vector<uint8_t> own(page, page + m_ps);
  const size_t cells = std::min<size_t>(h.cellCount, (m_ps - hdrOff - 8) / 2);
  if (cells == 0) return true;
  std::vector<uint16_t> ptrs(cells);
  for (size_t i = 0; i < cells; ++i) ptrs[i] = cell::Get16(own.data() + hdrOff + 8 + 2 * i);
  auto freeblocks = cell::ReadFreeblocks(own, h.firstFreeblock, cells + 1);
  auto extents = cell::ComputeCellExtents(ptrs, freeblocks);
  const bool rightMost = pass == Pass::B || pass == Pass::D;
  // Right-most passes measure progress by this page's cells; the others use the range handed down
  // from page 1.
  m_pFrame->ProgressRange(rightMost ? h.cellCount : rangeCells);
  // On a right-most page whose first freeblock lies at or below the content start (a page the
  // original writer left half-rewritten), each cell's text is searched from past the freeblock.
  uint16_t fbOffset = h.firstFreeblock, fbNext = 0, fbSize = 0;
  bool fbRule = false;
  if (rightMost && h.firstFreeblock != 0 && h.firstFreeblock + 4u <= m_ps) {
    fbNext = cell::Get16(own.data() + h.firstFreeblock);
    fbSize = cell::Get16(own.data() + h.firstFreeblock + 2);
    fbRule = true;
  }
  for (size_t j = 0; j < cells; ++j) {
    size_t skip = 0;
    // While the current freeblock lies at or below the content start on a page with fragmented
    // bytes, each cell takes that freeblock's size as its search start and moves one step along
    // the chain: a 40-byte freeblock at 500 with content at 600 makes the first cell search from
    // 40.
    if (fbRule && fbOffset != 0 && fbOffset <= h.contentStart && h.fragmented != 0) {
      // A content start at or past the page end stops the leaf, reported as success.
      if (m_ps <= h.contentStart) return true;
      skip = fbSize;
      fbOffset = fbNext;
      if (fbOffset != 0 && fbOffset + 4u <= m_ps) {
        fbNext = cell::Get16(own.data() + fbOffset);
        fbSize = cell::Get16(own.data() + fbOffset + 2);
      } else {
        fbOffset = 0;
      }
    }
    SchemaText text;
    // Only leaf types above 11 yield text; any other page type, or a failed read, passes on an
    // empty text, which HandleText reports as having no keyword, and the walk stops.
    if (h.type > 11 && ptrs[j] < m_ps) text = ReadSchemaText(own.data(), pgno, ptrs[j], extents[j]);
    if (!HandleRecordText(text, skip, pass)) return false;
    m_pFrame->ProgressPos(j + 1);
  }
  return true;
}

// Gathers the record and reads the first five serial types of the schema row, then returns the
// text from the fifth value to the payload end, along with a root page.
sqlite_ver3::SchemaText sqlite_ver3::ReadSchemaText(const uint8_t* page, uint32_t pgno, uint16_t c, uint16_t extent) {
  SchemaText out;
  m_textLength = 0;
  uint64_t payload = 0;
  int64_t rowid = 0;
  PayloadStatus status = GatherPayload(page, pgno, c, extent, payload, rowid, m_payload);
  if (status == PayloadStatus::LinkOutOfFile || status == PayloadStatus::FirstPointerBad) {
    m_pFrame->AppMessageBox("Error in reading");
    return out;
  }
  if (status != PayloadStatus::Complete) return out;
  const uint8_t* p = m_payload.data();
  uint64_t hsz = 0;
  int n = cell::ReadVarint(p, p + m_payload.size(), hsz);
  if (n == 0 || hsz > m_payload.size()) return out;
  uint64_t types[5] = {0, 0, 0, 0, 0};
  const uint8_t* h = p + n;
  for (int i = 0; i < 5 && h < p + hsz; ++i) h += cell::ReadVarint(h, p + hsz, types[i]);
  uint64_t body = hsz;
  // With a non-zero fifth type and an integer fourth, the root page is read big-endian after the
  // first three values: types 23, 21, 21, 1 skip 5 + 4 + 4 bytes and read one byte. Otherwise the
  // rowid stands in.
  if (types[4] != 0 && types[3] <= 6) {
    uint64_t lead = SerialSize(types[0]) + SerialSize(types[1]) + SerialSize(types[2]);
    uint64_t rootSize = SerialSize(types[3]);
    if (body + lead + rootSize > m_payload.size()) return out;
    uint64_t root = 0;
    for (uint64_t i = 0; i < rootSize; ++i) root = (root << 8) | p[body + lead + i];
    out.rootPage = static_cast<uint32_t>(root);
    body += lead + rootSize;
  } else {
    out.rootPage = static_cast<uint32_t>(rowid);
  }
  if (body >= m_payload.size()) return out;
  out.bytes.assign(reinterpret_cast<const char*>(p + body), m_payload.size() - body);
  out.valid = true;
  // Counted in characters, so UTF-16 halves the byte count.
  m_textLength = static_cast<int>(Utf16Form() ? out.bytes.size() / 2 : out.bytes.size());
  return out;
}

bool sqlite_ver3::HandleRecordText(const SchemaText& text, size_t searchFrom, Pass pass) {
  if (Utf16Form()) {
    // Builds each unit from two bytes, low byte first; an odd trailing byte is dropped.
    std::u16string u(text.bytes.size() / 2, u'\0');
    for (size_t i = 0; i < u.size(); ++i)
      u[i] = static_cast<char16_t>(static_cast<uint8_t>(text.bytes[2 * i]) | (static_cast<uint8_t>(text.bytes[2 * i + 1]) << 8));
    return HandleText(u.data(), u.size(), searchFrom, pass, text.rootPage);
  }
  return HandleText(text.bytes.data(), text.bytes.size(), searchFrom, pass, text.rootPage);
}

template <class Ch>
bool sqlite_ver3::HandleText(const Ch* t, size_t len, size_t from, Pass pass, uint32_t rootPage) {
  enum Kind { None, Table, Index, UniqueIndex, Ignored, View, Trigger } kind = None;
  size_t at = 0;
  // Finds the first keyword at or after the search start; the text must hold at least two units,
  // and at is left on the keyword.
  for (size_t pos = from; len >= 2 && pos <= len - 2 && kind == None; ++pos) {
    at = pos;
    if (StartsCI(t, len, pos, "CREATE TABLE")) kind = Table;
    else if (StartsCI(t, len, pos, "CREATE INDEX")) kind = Index;
    else if (StartsCI(t, len, pos, "CREATE UNIQUE INDEX")) kind = UniqueIndex;
    else if (StartsCI(t, len, pos, "CREATE VIRTUAL TABLE")) kind = Ignored;
    else if (StartsCI(t, len, pos, "_autoindex") || StartsCI(t, len, pos, "autoindex")) kind = Ignored;
    else if (StartsCI(t, len, pos, "CREATE VIEW") || StartsCI(t, len, pos, "%REATE VIEW")) kind = View;
    else if (StartsCI(t, len, pos, "CREATE TRIGGER") || StartsCI(t, len, pos, "&REATE TRIGGER")) kind = Trigger;
  }
  // A text with no known keyword ends the whole schema walk.
  if (kind == None) {
    m_pFrame->AppMessageBox("Endian descriptor is corrupted or file is corrupted");
    return false;
  }
  switch (kind) {
    case Table: {
      int passNo = static_cast<int>(pass);
      // The pass goes over as its number, which follows the Pass order: A is 0 through D is 3.
      ParsedTable pt = ParseCreateTable(t, len, at, passNo, rootPage);
      if (!pt.logLine.empty()) m_pFrame->AppendLog(pt.logLine);
      if (pt.overrun) m_pFrame->AppMessageBox(kCorrupted);
      // An unrecorded table is passed over, unless the text ran out, which stops the walk.
      if (!pt.recorded) return !pt.overrun;
      m_tableKeys.push_back(pt.key);
      if constexpr (sizeof(Ch) == 2) m_tableSqlW.emplace_back(t + at, t + pt.sqlEnd);
      else m_tableSql.emplace_back(t + at, t + pt.sqlEnd);
      m_tableDdl.push_back(pt.ddl);
      m_tableColumns.push_back(pt.columns);
      m_tableDefaults.push_back(pt.defaults);
      // A table whose text ran out is still kept, but only pass A goes on past it.
      return !pt.overrun || pass == Pass::A;
    }
    case Index:
    case UniqueIndex:
      return HandleIndex(t, len, at, kind == UniqueIndex, pass);
    case View: {
      bool named = false;
      // Starting just past the 11 characters of CREATE VIEW, the view must have a space followed
      // by "as" (any case), or it counts as damaged.
      for (size_t i = at + 11; i + 2 < len + 0 && !named; ++i)
        named = t[i] == ' ' && StartsCI(t, len, i + 1, "as");
      if (!named) {
        m_pFrame->AppMessageBox(kCorrupted);
        return false;
      }
      if constexpr (sizeof(Ch) == 2) m_viewSqlW.emplace_back(t + at, t + len);
      else m_viewSql.emplace_back(t + at, t + len);
      return true;
    }
    case Trigger:
      if constexpr (sizeof(Ch) == 2) m_triggerSqlW.emplace_back(t + at, t + len);
      else m_triggerSql.emplace_back(t + at, t + len);
      return true;
    // Virtual tables and autoindex texts are passed over as successes.
    default:
      return true;
  }
}

template <class Ch>
bool sqlite_ver3::HandleIndex(const Ch* t, size_t len, size_t k, bool unique, Pass pass) {
  auto blankSkip = [&](size_t& p) {
    while (p < len && (t[p] == ' ' || t[p] == '(' || t[p] == ',')) ++p;
    return p < len;
  };
  auto corrupted = [&] {
    m_pFrame->AppMessageBox(kCorrupted);
    return false;
  };
  // The name starts after "CREATE UNIQUE INDEX " (20 characters) or "CREATE INDEX " (13).
  size_t p = k + (unique ? 20 : 13);
  size_t nameStart = p;
  while (p < len && t[p] != ' ') ++p;
  if (p >= len) return corrupted();
  if (!unique) {
    std::string name = Utf8Of(t + nameStart, p - nameStart);
    // Each pass logs with its own lead text; unique indexes are not logged.
    const char* lead = pass == Pass::A ? "INDEX " : pass == Pass::B ? "INDEX" : "Index ";
    m_pFrame->AppendLog(lead + name + " is found");
  }
  // Steps over the three characters " ON" that follow the name, then blanks, then the table name.
  p += 3;
  if (!blankSkip(p)) return corrupted();
  while (p < len && t[p] != ' ' && t[p] != '(') ++p;
  if (!blankSkip(p)) return corrupted();
  // Adds one entry per indexed column, each holding the statement up to that column's end: "CREATE
  // INDEX i ON t(a,b)" adds "CREATE INDEX i ON t(a" and then "CREATE INDEX i ON t(a,b", and the
  // closing bracket ends it with success.
  for (;;) {
    while (p < len && t[p] != ',' && t[p] != ')' && t[p] != ' ') ++p;
    if (p < len && t[p] == ' ') ++p;
    if (p > len) return corrupted();
    if constexpr (sizeof(Ch) == 2) m_indexSqlW.emplace_back(t + k, t + std::min(p, len));
    else m_indexSql.emplace_back(t + k, t + std::min(p, len));
    if (p >= len) return corrupted();
    if (t[p] == ')') return true;
    if (!blankSkip(p)) return corrupted();
  }
}
