// Table rows of the SQLite 3 engine: the walk of a table's b-tree from its root (each page once),
// the decoding of every leaf cell into values, and where they go: preview texts for the grid, or
// typed values for the rebuilt database in save mode. Also the row counters.
#include <charconv>
#include <cstdio>
#include <cstring>

#include "engine/TableKey.h"
#include "engine/TextCodec.h"
#include "reader/Reader.h"
#include "sqlite3/CellLayout.h"
#include "sqlite3/sqlite_ver3.h"

namespace {

constexpr int kMaxDepth = 64;
constexpr const char* kBlobPreview = "< Blob Data >";

int64_t ReadBigEndianSigned(const uint8_t* p, int n) {
  uint64_t v = (p[0] & 0x80) ? ~uint64_t{0} : 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return static_cast<int64_t>(v);
}

}  // namespace

void sqlite_ver3::LoadTableRows(const std::string&, int64_t pageNumber, int columnCount, const std::string& tableName,
                                int pkMarker) {
  if (m_pFrame->StopRequested()) return;
  m_rowHasBlob = false;
  m_rowCount = 0;
  uint64_t count = 0;
  if (m_rowCount2 == 0 && m_pFrame->SaveMode() == 0 && !m_exporting) {
    count = CountLeafCells(pageNumber);
    m_pFrame->ProgressRange(count);
    m_rowCount2 = 1;
  }
  if (!m_utf16 && !m_utf8) return;
  if (m_ps == 0 || pageNumber <= 0 || static_cast<uint64_t>(pageNumber) > m_pageHeaders.size()) return;
  m_columnCount = std::max(columnCount, 0);
  m_pkMarker = pkMarker;
  m_defaults = nullptr;
  // The defaults of the table being read, found by its key's root page and name.
  for (size_t i = 0; i < m_tableKeys.size() && i < m_tableDefaults.size(); ++i) {
    TableKey k = ParseTableKey(m_tableKeys[i]);
    if (k.rootPage == pageNumber && k.name == tableName) {
      m_defaults = &m_tableDefaults[i];
      break;
    }
  }
  std::vector<uint8_t> visited(m_pageHeaders.size() + 1, 0);
  WalkTable(static_cast<uint32_t>(pageNumber), 0, visited, count);
}

void sqlite_ver3::WalkTable(uint32_t pgno, int depth, std::vector<uint8_t>& visited, uint64_t count) {
  if (m_pFrame->StopRequested()) return;
  if (pgno == 0 || pgno > m_pageHeaders.size() || depth > kMaxDepth) return;
  if (PageStart(pgno) + m_ps > m_pFrame->State().m_pReader->m_length) {
    m_pFrame->AppMessageBox("File is corrupted");
    return;
  }
  // A page reachable twice (a damaged pointer, or a cycle) would repeat rows or never end.
  if (visited[pgno]) return;
  visited[pgno] = 1;
  const PageHeader& h = m_pageHeaders[pgno - 1];
  if (!h.Usable()) return;
  if (h.type >= 11) ExtractLeaf(pgno, count);
  if (m_pFrame->StopRequested()) return;
  if (h.type != 5) return;
  const uint32_t hdrOff = pgno == 1 ? 100 : 0;
  std::vector<uint8_t> scratch;
  const uint8_t* page = Page(pgno, scratch);
  const size_t cells = std::min<size_t>(h.cellCount, (m_ps - hdrOff - 12) / 2);
  std::vector<uint32_t> children;
  children.reserve(cells + 1);
  for (size_t i = 0; i < cells; ++i) {
    uint16_t ptr = cell::Get16(page + hdrOff + 12 + 2 * i);
    children.push_back(ptr + 4u <= m_ps ? cell::Get32(page + ptr) : 0);
  }
  for (uint32_t child : children) {
    if (m_pFrame->StopRequested()) {
      m_pFrame->ProgressPos(count);
      break;
    }
    WalkTable(child, depth + 1, visited, count);
  }
  WalkTable(h.rightChild, depth + 1, visited, count);
}

bool sqlite_ver3::ExtractLeaf(uint32_t pgno, uint64_t count) {
  const PageHeader& h = m_pageHeaders[pgno - 1];
  const uint32_t hdrOff = pgno == 1 ? 100 : 0;
  std::vector<uint8_t> scratch;
  const uint8_t* page = Page(pgno, scratch);
  const size_t cells = std::min<size_t>(h.cellCount, (m_ps - hdrOff - 8) / 2);
  const uint32_t arrayEnd = hdrOff + 8 + 2 * static_cast<uint32_t>(cells);
  std::vector<uint16_t> ptrs(cells);
  for (size_t j = 0; j < cells; ++j) ptrs[j] = cell::Get16(page + hdrOff + 8 + 2 * j);
  auto freeblocks = cell::ReadFreeblocks({page, m_ps}, h.firstFreeblock, cells + 1);
  auto extents = cell::ComputeCellExtents(ptrs, freeblocks);

  const bool save = m_pFrame->SaveMode() == 2 || m_exporting;
  const bool utf16 = m_utf16;
  const int columns = m_columnCount;
  std::vector<RowValue> values(static_cast<size_t>(columns));
  m_cellText.resize(static_cast<size_t>(columns));
  std::vector<std::string_view> views(static_cast<size_t>(columns));
  FrameState& st = m_pFrame->State();

  for (size_t j = 0; j < cells; ++j) {
    if (m_pFrame->StopRequested()) {
      m_pFrame->ProgressPos(count);
      break;
    }
    if (save) m_pFrame->ProgressPos(st.m_progressCount++);
    else m_pFrame->ProgressPos(m_rowCount2++);
    // A pointer into the header or the pointer array cannot start a cell.
    if (ptrs[j] < arrayEnd || ptrs[j] + 2u > m_ps) continue;
    uint64_t payloadSize = 0;
    int64_t rowid = 0;
    PayloadStatus status = GatherPayload(page, pgno, ptrs[j], extents[j], payloadSize, rowid, m_payload);
    if (status == PayloadStatus::LinkOutOfFile) {
      m_pFrame->AppMessageBox("Error in reading");
      return false;
    }
    if (status == PayloadStatus::FirstPointerBad || status == PayloadStatus::FirstPointerZero) {
      status = PayloadStatus::FirstPointerBad;
      m_pFrame->AppMessageBox("Corruption in file Cell content area");
      if (utf16) return false;
    }
    // The record: header size and serial types are varints; the values follow the header.
    const uint8_t* p = m_payload.data();
    const uint64_t have = m_payload.size();
    uint64_t hsz = 0;
    int n = cell::ReadVarint(p, p + have, hsz);
    uint64_t hdrEnd = std::min<uint64_t>(hsz, have);
    uint64_t hpos = static_cast<uint64_t>(n);
    uint64_t body = hdrEnd;
    size_t shown = 0;  // values available in this row
    bool cut = false;
    for (int i = 0; i < columns; ++i) {
      RowValue& v = values[static_cast<size_t>(i)];
      std::string& out = m_cellText[static_cast<size_t>(i)];
      out.clear();
      v = RowValue{};
      if (n == 0 || hpos >= hdrEnd) {
        // Missing from the record: the column was added later; its default stands for it.
        const ColumnDefault* d = (m_defaults && static_cast<size_t>(i) < m_defaults->size()) ? &(*m_defaults)[static_cast<size_t>(i)] : nullptr;
        if (d) {
          v.kind = d->kind;
          v.integer = d->integer;
          v.real = d->real;
          v.data = reinterpret_cast<const uint8_t*>(d->bytes.data());
          v.size = d->bytes.size();
          out = d->preview;
        } else {
          out = "NULL";
        }
        if (v.kind == ValueKind::Null && m_pkMarker >= 10 && m_pkMarker == 10 + i) {
          v.kind = ValueKind::Integer;
          v.integer = rowid;
          out = std::to_string(rowid);
        }
        views[static_cast<size_t>(i)] = out;
        shown = static_cast<size_t>(i) + 1;
        continue;
      }
      uint64_t type = 0;
      hpos += static_cast<uint64_t>(cell::ReadVarint(p + hpos, p + hdrEnd, type));
      static const uint8_t kFixed[12] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
      uint64_t size = type < 12 ? kFixed[type] : (type - 12) / 2;
      if (cut || body + size > have) {
        // The record runs past what could be read. A value whose start is there keeps its bytes
        // (a blob is padded with zeros) when the chain merely ended; after a bad first overflow
        // pointer the row ends with the values before it.
        if (cut || status == PayloadStatus::FirstPointerBad || type < 12 || body > have) break;
        cut = true;
      }
      char buf[64];
      if (type == 0) {
        if (m_pkMarker >= 10 && m_pkMarker == 10 + i) {
          v.kind = ValueKind::Integer;
          v.integer = rowid;
          out = std::to_string(rowid);
        } else {
          out = "NULL";
        }
      } else if (type <= 6) {
        v.kind = ValueKind::Integer;
        v.integer = ReadBigEndianSigned(p + body, static_cast<int>(size));
        auto r = std::to_chars(buf, buf + sizeof buf, v.integer);
        out.assign(buf, r.ptr);
      } else if (type == 7) {
        uint64_t bits = static_cast<uint64_t>(ReadBigEndianSigned(p + body, 8));
        v.kind = ValueKind::Real;
        std::memcpy(&v.real, &bits, 8);
        // Six decimals in fixed notation, as "%f" writes them (to_chars rounds the same way).
        char big[400];
        auto r = std::to_chars(big, big + sizeof big, v.real, std::chars_format::fixed, 6);
        out.assign(big, r.ptr);
      } else if (type == 8 || type == 9) {
        v.kind = ValueKind::Integer;
        v.integer = type == 9;
        out = type == 9 ? "1" : "0";
      } else if (type == 10 || type == 11 || (type & 1)) {
        uint64_t avail = std::min<uint64_t>(size, have - std::min(body, have));
        v.kind = ValueKind::Text;
        v.data = p + body;
        v.size = avail;
        // The grid shows the text up to its first zero.
        if (utf16) {
          size_t units = avail / 2, u = 0;
          while (u < units && (p[body + 2 * u] | p[body + 2 * u + 1]) != 0) ++u;
          out = text::Utf16LeBytesToUtf8(p + body, 2 * u);
        } else {
          std::string_view raw(reinterpret_cast<const char*>(p + body), avail);
          raw = raw.substr(0, raw.find('\0'));
          text::AppendDoubledQuotes(out, text::IsAscii(raw) ? raw : std::string_view(text::DecodeUtf8(raw)));
        }
      } else {
        m_rowHasBlob = true;
        v.kind = ValueKind::Blob;
        // A blob cut short by a broken chain keeps its length, zero-filled, when that length is
        // believable (no larger than the file).
        uint64_t keep = std::min<uint64_t>(size, have - std::min(body, have));
        if (body + size > have && size <= m_pFrame->State().m_pReader->m_length) {
          m_payload.resize(body + size, 0);
          p = m_payload.data();
          keep = size;
        }
        v.data = p + body;
        v.size = keep;
        out = kBlobPreview;
      }
      views[static_cast<size_t>(i)] = out;
      shown = static_cast<size_t>(i) + 1;
      body += size;
    }
    // Values that were not there in the record become NULL in the output.
    for (size_t i = shown; i < values.size(); ++i) values[i] = RowValue{};
    if (save) {
      if (m_rowSink && m_rowSink->InsertRow(values)) ++st.m_rowsInserted;
    } else {
      m_pFrame->GridAddRow(std::span<const std::string_view>(views.data(), shown));
    }
    m_rowHasBlob = false;
  }
  return true;
}

void sqlite_ver3::ExportTableRows(const std::string& sourcePath, int64_t pageNumber, int columnCount,
                                  const std::string& tableName, int pkMarker) {
  if (m_pFrame->StopRequested() || !m_rowSink) return;
  m_exporting = true;
  LoadTableRows(sourcePath, pageNumber, columnCount, tableName, pkMarker);
  m_exporting = false;
}

uint64_t sqlite_ver3::CountLeafCells(int64_t pageNumber) {
  if (pageNumber <= 0 || static_cast<uint64_t>(pageNumber) > m_pageHeaders.size()) return m_rowCount;
  std::vector<uint8_t> visited(m_pageHeaders.size() + 1, 0);
  CountPage(static_cast<uint32_t>(pageNumber), 0, visited);
  return m_rowCount;
}

void sqlite_ver3::CountPage(uint32_t pgno, int depth, std::vector<uint8_t>& visited) {
  if (pgno == 0 || pgno > m_pageHeaders.size() || depth > kMaxDepth || visited[pgno]) return;
  visited[pgno] = 1;
  const PageHeader& h = m_pageHeaders[pgno - 1];
  if (!h.Usable()) return;
  if (h.type >= 11) {
    m_rowCount += h.cellCount;
    return;
  }
  if (h.type != 5) return;
  const uint32_t hdrOff = pgno == 1 ? 100 : 0;
  std::vector<uint8_t> scratch;
  const uint8_t* page = Page(pgno, scratch);
  const size_t cells = std::min<size_t>(h.cellCount, (m_ps - hdrOff - 12) / 2);
  std::vector<uint32_t> children;
  for (size_t i = 0; i < cells; ++i) {
    uint16_t ptr = cell::Get16(page + hdrOff + 12 + 2 * i);
    children.push_back(ptr + 4u <= m_ps ? cell::Get32(page + ptr) : 0);
  }
  children.push_back(h.rightChild);
  for (uint32_t c : children) CountPage(c, depth + 1, visited);
}

int64_t sqlite_ver3::CountTableRows(const std::string&, int64_t rootPage) {
  m_rowCount = 0;
  return static_cast<int64_t>(CountLeafCells(rootPage));
}

uint64_t sqlite_ver3::CountRecords() {
  uint64_t total = 0;
  TreeItem root = m_pFrame->TreeFirstChild(kNoItem);
  TreeItem tables = m_pFrame->TreeFirstChild(root);
  for (TreeItem item = m_pFrame->TreeFirstChild(tables); item != kNoItem; item = m_pFrame->TreeNextSibling(item)) {
    if (!m_pFrame->TreeChecked(item)) continue;
    int i = m_pFrame->TreeData(item);
    if (i < 0 || static_cast<size_t>(i) >= m_tableKeys.size()) continue;
    m_rowCount = 0;
    total += CountLeafCells(ParseTableKey(m_tableKeys[static_cast<size_t>(i)]).rootPage);
  }
  return total;
}
