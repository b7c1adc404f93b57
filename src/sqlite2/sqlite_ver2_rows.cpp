// Table rows of the SQLite 2 engine: the walk of a table's b-tree (each page and cell once), the
// record decoding (text fields behind 1-, 2- or 3-byte offsets), and the counters.
#include "engine/TableKey.h"
#include "engine/TextCodec.h"
#include "reader/Reader.h"
#include "sqlite2/sqlite_ver2.h"

namespace {

constexpr int kMaxDepth = 64;

}  // namespace

// Loads one table's rows into the grid or an output, starting at its root page. The first
// parameter is unused. The count, its log line and the progress range are done only when
// m_rowCount2 is still 0 and no save is running. After that, m_rowCount2 is set to 1 and serves as
// the 1-based progress position for WalkRows.
void sqlite_ver2::LoadTableRows(const std::string&, int64_t pageNumber, int columnCount, const std::string& tableName,
                                int pkMarker) {
  if (m_pFrame->StopRequested()) return;
  // A negative column count becomes 0. The per-row vectors are then empty and no row is emitted,
  // but cells are still walked and progress still advances.
  m_columnCount = std::max(columnCount, 0);
  m_pkMarker = pkMarker;
  m_tableName = tableName;
  uint64_t total = 0;
  // When the count is skipped, total stays 0, so a stop during the walk moves the progress to 0.
  if (m_rowCount2 == 0 && !m_saving) {
    total = CountCells(pageNumber);
    m_pFrame->AppendLog("Table " + tableName + "have" + std::to_string(total) + " entry");
    m_rowCount2 = 1;
    m_pFrame->ProgressRange(total);
  }
  if (!ValidPage(static_cast<uint64_t>(pageNumber))) return;
  // The vector is indexed by 1-based page number, hence the extra slot. A fresh one per load means
  // each page is walked at most once per table.
  std::vector<uint8_t> visited(m_v2PageHeaders.size() + 1, 0);
  WalkRows(static_cast<uint32_t>(pageNumber), visited, 0, total);
}

// Non-null texts are wrapped in single quotes; null ones go in bare, so "NULL" or a row id stays
// unquoted. Example: texts {"7","a"} with isNull {true,false} gives values(7,'a');. isNull must be
// at least as long as texts.
std::string sqlite_ver2::RowStatement(const std::string& tableName, const std::vector<std::string>& texts,
                                      const std::vector<bool>& isNull) const {
  std::string s = "insert into " + QuoteTableName(tableName) + " values(";
  for (size_t k = 0; k < texts.size(); ++k) {
    if (!isNull[k]) s += "'";
    s += texts[k];
    if (k + 1 < texts.size()) s += isNull[k] ? "," : "',";
    else s += isNull[k] ? ");" : "');";
  }
  // With no columns the loop adds nothing, and this closes the list as values();.
  if (texts.empty()) s += ");";
  return s;
}

// Emits a page's cells in chain order, then walks the collected left children in that order, then
// the right child. A page's own rows therefore come before those of its subtrees. The walk returns
// on a stop request, an invalid or already visited page, or a depth past kMaxDepth.
void sqlite_ver2::WalkRows(uint32_t page, std::vector<uint8_t>& visited, int depth, uint64_t total) {
  if (m_pFrame->StopRequested() || !ValidPage(page) || visited[page] || depth > kMaxDepth) return;
  visited[page] = 1;
  const V2PageHeader& ph = m_v2PageHeaders[page - 1];
  // A page without a first cell is left entirely, its right child included.
  if (ph.firstCell == 0) return;
  const Reader* r = m_pFrame->State().m_pReader;
  FrameState& st = m_pFrame->State();
  // Rows go to an output when the window is in save mode 2 or an export runs; otherwise they go to
  // the grid.
  const bool save = m_pFrame->SaveMode() == 2 || m_exporting;
  const int columns = m_columnCount;
  std::vector<uint32_t> children;
  // These buffers are reused for every cell of this page. values[K].data points into raw[K], so a
  // row's values hold only until the next cell overwrites raw.
  std::vector<std::string> texts(static_cast<size_t>(columns));
  std::vector<bool> isNull(static_cast<size_t>(columns));
  std::vector<RowValue> values(static_cast<size_t>(columns));
  std::vector<std::string> raw(static_cast<size_t>(columns));
  std::vector<std::string_view> views(static_cast<size_t>(columns));
  std::string payload;
  for (uint16_t off : CellChain(page, ph.firstCell)) {
    uint8_t h[v2::kCellHeader];
    r->ReadAt(PageStart(page) + off, h, sizeof h);
    m_cell = m_order.Cell(h);
    children.push_back(m_cell.leftChild);
    ReadPayload(page, off, m_cell, payload);
    const uint32_t keyLen = m_cell.KeyLength();
    // The row id comes from the first four key bytes. A shorter key or payload gives 0.
    const int64_t rowid = keyLen >= 4 && payload.size() >= 4 ? v2::RowNumber(reinterpret_cast<const uint8_t*>(payload.data())) : 0;
    // A payload no longer than the key leaves an empty record, and every column then reads as
    // null.
    std::string_view data = payload.size() > keyLen ? std::string_view(payload).substr(keyLen) : std::string_view();
    // Offsets are 1, 2 or 3 bytes wide, by the length of the whole record, little-endian.
    const uint32_t dataLen = m_cell.DataLength();
    // Example: a 300-byte record uses 2-byte offsets, and a 70000-byte record uses 3.
    const size_t width = dataLen < 256 ? 1 : dataLen < 65536 ? 2 : 3;
    // UINT64_MAX marks an offset that lies past the end of the record.
    auto offsetAt = [&](size_t k) -> uint64_t {
      uint64_t v = 0;
      for (size_t b = 0; b < width; ++b) {
        size_t at = k * width + b;
        if (at >= data.size()) return UINT64_MAX;
        v |= uint64_t{static_cast<uint8_t>(data[at])} << (8 * b);
      }
      return v;
    };
    const uint64_t first = offsetAt(0);
    // The first offset points just past the offset table, so first / width is its entry count; one
    // entry is the end offset. Example: width 1 and first offset 4 give 4 entries, so 3 fields. A
    // first offset of 0 gives 0 fields.
    const uint64_t fields = first == UINT64_MAX ? 0 : first / width - (first >= width ? 1 : 0);
    for (int k = 0; k < columns; ++k) {
      auto K = static_cast<size_t>(k);
      uint64_t from = K < fields ? offsetAt(K) : 0, to = K < fields ? offsetAt(K + 1) : 0;
      // A zero-length field also counts as null. Example: offsets 5 and 5 give NULL.
      bool null = K >= fields || from == UINT64_MAX || to == UINT64_MAX || to <= from;
      std::string_view bytes;
      if (!null) {
        from = std::min<uint64_t>(from, data.size());
        to = std::min<uint64_t>(to, data.size());
        bytes = data.substr(from, to - from);
        // Only the bytes before the first zero byte are kept.
        bytes = bytes.substr(0, bytes.find('\0'));
      }
      isNull[K] = null;
      values[K] = RowValue{};
      texts[K].clear();
      if (null) {
        // The null column at index pkMarker - 10 takes the row id as an integer. Example: a
        // pkMarker of 12 fills column 2.
        if (m_pkMarker == 10 + k) {
          texts[K] = std::to_string(rowid);
          values[K].kind = ValueKind::Integer;
          values[K].integer = rowid;
        } else {
          texts[K] = "NULL";
        }
      } else {
        // The grid and the statement get decoded UTF-8 with quotes doubled. The output sink gets
        // the raw bytes as Text.
        text::AppendDoubledQuotes(texts[K], text::DecodeUtf8(bytes));
        raw[K].assign(bytes);
        values[K].kind = ValueKind::Text;
        values[K].data = reinterpret_cast<const uint8_t*>(raw[K].data());
        values[K].size = raw[K].size();
      }
      views[K] = texts[K];
    }
    if (columns > 0) {
      if (save) {
        bool ok = false;
        // With the SQLite 2 output and no export, each row runs as an insert through m_db;
        // otherwise it goes to the row sink, and a missing sink counts as failure. Only successful
        // inserts are counted.
        if (st.m_outputVersion2 && !m_exporting) ok = m_db.Execute(RowStatement(m_tableName, texts, isNull)) != -1;
        else ok = m_rowSink && m_rowSink->InsertRow(values);
        if (ok) ++st.m_rowsInserted;
      } else {
        m_pFrame->GridAddRow(views);
      }
    }
    // Progress advances once per cell, including cells of a zero-column table.
    m_pFrame->ProgressPos(m_rowCount2++);
    // After a stop, the progress jumps to total and the rest of the tree is not walked.
    if (m_pFrame->StopRequested()) {
      m_pFrame->ProgressPos(total);
      return;
    }
  }
  for (uint32_t child : children) {
    // A zero child ends the list, so any children after it are not walked.
    if (child == 0) break;
    if (m_pFrame->StopRequested()) {
      m_pFrame->ProgressPos(total);
      return;
    }
    WalkRows(child, visited, depth + 1, total);
  }
  if (ph.rightChild) WalkRows(ph.rightChild, visited, depth + 1, total);
}

// m_exporting routes rows to m_rowSink, and m_saving skips the count step. Afterwards m_saving
// gets its previous value back and m_exporting becomes false. Nothing happens without a sink.
void sqlite_ver2::ExportTableRows(const std::string& sourcePath, int64_t pageNumber, int columnCount,
                                  const std::string& tableName, int pkMarker) {
  if (m_pFrame->StopRequested() || !m_rowSink) return;
  m_exporting = true;
  const bool saving = m_saving;
  m_saving = true;  // no count line: the writer logged the count
  LoadTableRows(sourcePath, pageNumber, columnCount, tableName, pkMarker);
  m_saving = saving;
  m_exporting = false;
}

// Adds the cells reachable from page onto m_rowCount2 and returns the sum, so callers zero it
// first to get a plain count. An invalid root returns it unchanged.
uint64_t sqlite_ver2::CountCells(int64_t page) {
  if (!ValidPage(static_cast<uint64_t>(page))) return m_rowCount2;
  std::vector<uint8_t> visited(m_v2PageHeaders.size() + 1, 0);
  CountPage(static_cast<uint32_t>(page), visited, 0);
  return m_rowCount2;
}

// Uses the same order and bounds as WalkRows but reads only cell headers, and never checks for a
// stop. Each cell in a chain adds one.
void sqlite_ver2::CountPage(uint32_t page, std::vector<uint8_t>& visited, int depth) {
  if (!ValidPage(page) || visited[page] || depth > kMaxDepth) return;
  visited[page] = 1;
  const V2PageHeader& ph = m_v2PageHeaders[page - 1];
  if (ph.firstCell == 0) return;
  const Reader* r = m_pFrame->State().m_pReader;
  std::vector<uint32_t> children;
  for (uint16_t off : CellChain(page, ph.firstCell)) {
    uint8_t h[v2::kCellHeader];
    r->ReadAt(PageStart(page) + off, h, sizeof h);
    ++m_rowCount2;
    children.push_back(m_order.Cell(h).leftChild);
  }
  for (uint32_t c : children) {
    if (c == 0) break;
    CountPage(c, visited, depth + 1);
  }
  if (ph.rightChild) CountPage(ph.rightChild, visited, depth + 1);
}

int64_t sqlite_ver2::CountTableRows(const std::string&, int64_t rootPage) {
  return static_cast<int64_t>(CountCells(rootPage));
}

// Covers the children of the first child of the first top-level item. TreeData indexes
// m_tableKeys, and out-of-range items are skipped. When the loop ends, m_rowCount2 holds the last
// checked table's count.
uint64_t sqlite_ver2::CountRecords() {
  uint64_t total = 0;
  TreeItem tables = m_pFrame->TreeFirstChild(m_pFrame->TreeFirstChild(kNoItem));
  for (TreeItem item = m_pFrame->TreeFirstChild(tables); item != kNoItem; item = m_pFrame->TreeNextSibling(item)) {
    if (!m_pFrame->TreeChecked(item)) continue;
    m_rowCount2 = 0;
    int i = m_pFrame->TreeData(item);
    if (i < 0 || static_cast<size_t>(i) >= m_tableKeys.size()) continue;
    total += static_cast<uint64_t>(CountTableRows(m_pFrame->State().m_filePath, ParseTableKey(m_tableKeys[i]).rootPage));
  }
  return total;
}
