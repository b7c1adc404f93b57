// ScanFile of the SQLite 2 engine: the page table, the schema walk from page 2, the search for
// CREATE keywords in the raw schema records, and the table and index parsers.
#include <array>
#include <cstring>

#include "engine/TextCodec.h"
#include "reader/Reader.h"
#include "sqlite2/sqlite_ver2.h"

namespace {

// Caps the recursion depth of the schema walk.
constexpr int kMaxDepth = 64;

// Matches kw at pos case-insensitively (ASCII only), never reading at or past len. It is false
// when the text ends first.
bool StartsCI(const std::string& t, size_t len, size_t pos, const char* kw) {
  for (size_t k = 0; kw[k]; ++k)
    if (pos + k >= len || text::AsciiUpper(t[pos + k]) != text::AsciiUpper(kw[k])) return false;
  return true;
}

// Bytes of 0x80 and above count as identifier bytes, so UTF-8 names stay whole.
bool IdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Control characters 8 to 13 count as blanks, as does the space.
bool Space(char c) { return c == ' ' || (c >= 8 && c <= 13); }

// A keyword that is a whole word, so that checksum or unique_id stay column names.
bool WordCI(const std::string& t, size_t len, size_t pos, const char* kw) {
  size_t n = std::strlen(kw);
  return StartsCI(t, len, pos, kw) && (pos + n >= len || !IdentChar(t[pos + n]));
}

bool Opener(char c) { return c == '[' || c == '"' || c == '`' || c == '\''; }

// From an opening quote or bracket, the position of its closer ('' and "" escape); len if none.
size_t SkipQuoted(const std::string& t, size_t len, size_t pos) {
  // Doubled closers are skipped as escapes except for ']'. Example: in 'it''s' the scan passes the
  // '' pair and returns the final quote.
  char close = t[pos] == '[' ? ']' : t[pos];
  for (size_t i = pos + 1; i < len; ++i) {
    if (t[i] != close) continue;
    if (close != ']' && i + 1 < len && t[i + 1] == close) {
      ++i;
      continue;
    }
    return i;
  }
  return len;
}

// From an opening parenthesis, the position of its matching ')'; len if none.
size_t SkipParens(const std::string& t, size_t len, size_t pos) {
  // Depth starts at 0, so the '(' at pos raises it to 1. Quoted runs are skipped whole, so
  // parentheses inside names or strings do not count.
  int depth = 0;
  for (size_t i = pos; i < len; ++i) {
    if (Opener(t[i])) {
      i = SkipQuoted(t, len, i);
    } else if (t[i] == '(') {
      ++depth;
    } else if (t[i] == ')' && --depth == 0) {
      return i;
    }
  }
  return len;
}

}  // namespace

// Every later open of m_db uses this busy timeout of 60000.
sqlite_ver2::sqlite_ver2() { m_db.m_busyTimeout = 60000; }

// Follows each cell's next-cell field from first. It stops at an offset below 8, at a cell header
// that would cross the page end, or at an offset already seen, so a looping chain ends.
std::vector<uint16_t> sqlite_ver2::CellChain(uint32_t page, uint16_t first) const {
  std::vector<uint16_t> chain;
  std::array<uint8_t, 1024> seen{};
  const Reader* r = m_pFrame->State().m_pReader;
  uint16_t off = first;
  while (off >= 8 && off + v2::kCellHeader <= v2::kPageSize && !seen[off]) {
    seen[off] = 1;
    chain.push_back(off);
    uint8_t h[v2::kCellHeader];
    r->ReadAt(PageStart(page) + off, h, sizeof h);
    off = m_order.Cell(h).nextCell;
  }
  return chain;
}

// Fills out with a cell's key and data. Up to kLocalPayload bytes come from the page, cut at the
// page end. The rest comes from overflow pages, each a 4-byte link to the next page followed by up
// to kOverflowChunk bytes. It returns false when the local part was cut or the chain is invalid or
// loops; out keeps what was read.
bool sqlite_ver2::ReadPayload(uint32_t page, uint16_t off, const V2CellHeader& cell, std::string& out) const {
  const Reader* r = m_pFrame->State().m_pReader;
  uint64_t total = uint64_t{cell.KeyLength()} + cell.DataLength();
  uint64_t local = std::min<uint64_t>(total, v2::kLocalPayload);
  local = std::min<uint64_t>(local, v2::kPageSize - off - v2::kCellHeader);
  out.resize(local);
  r->ReadAt(PageStart(page) + off + v2::kCellHeader, out.data(), local);
  if (total <= v2::kLocalPayload) return local == total;
  // The 4-byte overflow link after the local part must also lie inside the page.
  if (off + v2::kCellHeader + v2::kLocalPayload + 4 > v2::kPageSize) return false;
  uint8_t link[4];
  r->ReadAt(PageStart(page) + off + v2::kCellHeader + v2::kLocalPayload, link, 4);
  uint32_t next = m_order.U32(link);
  std::vector<uint8_t> visited(m_v2PageHeaders.size() + 1, 0);
  while (out.size() < total) {
    if (!ValidPage(next) || visited[next]) return false;
    visited[next] = 1;
    r->ReadAt(PageStart(next), link, 4);
    size_t chunk = static_cast<size_t>(std::min<uint64_t>(total - out.size(), v2::kOverflowChunk));
    size_t at = out.size();
    out.resize(at + chunk);
    r->ReadAt(PageStart(next) + 4, out.data() + at, chunk);
    next = m_order.U32(link);
  }
  return true;
}

// Reads every page header, walks the schema b-tree from page 2, classifies each schema record,
// then fills the tree. Byte order is taken from the 4 bytes at offset 48. It is big-endian only
// when the little-endian read misses kMagic and the big-endian read matches it.
void sqlite_ver2::ScanFile(const std::string&) {
  FrameState& st = m_pFrame->State();
  const Reader* r = st.m_pReader;
  // The database starts where the header was found, not necessarily at byte 0.
  if (st.m_headerOffset != 0) st.m_headerOffset -= 1;
  m_hoff = st.m_headerOffset;
  const uint64_t length = r ? r->m_length : 0;
  // Only whole pages count; a trailing partial page is ignored.
  const uint64_t count = length > m_hoff ? (length - m_hoff) / v2::kPageSize : 0;
  uint8_t magic[4] = {};
  if (r) r->ReadAt(m_hoff + 48, magic, 4);
  m_order.bigEndian = v2::ByteOrder{false}.U32(magic) != v2::kMagic && v2::ByteOrder{true}.U32(magic) == v2::kMagic;
  m_v2PageHeaders.resize(count);
  uint8_t h[8];
  for (uint64_t i = 0; i < count; ++i) {
    r->ReadAt(m_hoff + i * v2::kPageSize, h, sizeof h);
    m_v2PageHeaders[i] = m_order.Page(h);
  }
  // With fewer than two pages there is no page 2 to walk.
  if (count < 2) return;
  std::vector<uint8_t> visited(count + 1, 0);
  WalkSchema(2, visited, 0);
  for (size_t i = 0; i < m_schemaTexts.size(); ++i) Classify(m_schemaTexts[i]);
  FillTree(false);
}

// Unlike the row walk, each cell's left child is walked right after that cell. The right child
// comes last.
void sqlite_ver2::WalkSchema(uint32_t page, std::vector<uint8_t>& visited, int depth) {
  if (!ValidPage(page) || visited[page] || depth > kMaxDepth) return;
  visited[page] = 1;
  const V2PageHeader& ph = m_v2PageHeaders[page - 1];
  // A schema page whose first-cell field was lost is read from the first byte after its header.
  uint16_t first = ph.firstCell ? ph.firstCell : 8;
  const Reader* r = m_pFrame->State().m_pReader;
  for (uint16_t off : CellChain(page, first)) {
    uint8_t h[v2::kCellHeader];
    r->ReadAt(PageStart(page) + off, h, sizeof h);
    m_cell = m_order.Cell(h);
    std::string payload;
    ReadPayload(page, off, m_cell, payload);
    // The key bytes are dropped. A payload holding only the key gives an empty record.
    m_schemaTexts.push_back(payload.size() > m_cell.KeyLength() ? payload.substr(m_cell.KeyLength()) : std::string());
    if (m_cell.leftChild) WalkSchema(m_cell.leftChild, visited, depth + 1);
  }
  if (ph.rightChild) WalkSchema(ph.rightChild, visited, depth + 1);
}

// Tries the keywords at each byte in turn, so the earliest match in the record wins, and only that
// one statement is parsed. An autoindex or virtual-table match ends the record with nothing
// recorded.
void sqlite_ver2::Classify(const std::string& rec) {
  const size_t len = rec.size();
  for (size_t k = 0; k < len; ++k) {
    enum { None, Table, Index, Unique, Skip, View, Trigger } kind = None;
    if (StartsCI(rec, len, k, "CREATE TABLE")) kind = Table;
    else if (StartsCI(rec, len, k, "CREATE INDEX")) kind = Index;
    else if (StartsCI(rec, len, k, "CREATE UNIQUE INDEX")) kind = Unique;
    else if (StartsCI(rec, len, k, "_autoindex") || StartsCI(rec, len, k, "autoindex") ||
             StartsCI(rec, len, k, "CREATE VIRTUAL TABLE"))
      kind = Skip;
    else if (StartsCI(rec, len, k, "CREATE VIEW") || StartsCI(rec, len, k, "%REATE VIEW")) kind = View;
    else if (StartsCI(rec, len, k, "CREATE TRIGGER") || StartsCI(rec, len, k, "&REATE TRIGGER")) kind = Trigger;
    if (kind == None) continue;
    if (kind == Skip) return;
    // The root page field ends two bytes before the statement (its digits, then a zero).
    uint64_t root = 0, scale = 1;
    // Digits are read backwards from k - 2 with growing powers of ten, at most 13 of them.
    // Example: "...37", then a zero byte, then "CREATE TABLE" yields 7, then 3, so the root is 37.
    for (size_t p = k >= 2 ? k - 2 : 0; k >= 2 && rec[p] >= '0' && rec[p] <= '9' && scale <= 1000000000000ull; --p) {
      root += static_cast<uint64_t>(rec[p] - '0') * scale;
      scale *= 10;
      if (p == 0) break;
    }
    // The statement ends at the next zero byte, or at the end of the record.
    size_t end = rec.find('\0', k);
    if (end == std::string::npos) end = len;
    std::string statement = rec.substr(k, end - k);
    if (kind == Table) ParseTable(statement, 0, static_cast<uint32_t>(root));
    else if (kind == Index || kind == Unique) ParseIndex(statement, 0, kind == Unique);
    else if (kind == View) m_viewSql.push_back(statement);
    else m_triggerSql.push_back(statement);
    return;
  }
}

// Appends one entry each to m_tableDdl, m_tableKeys, m_tableColumns, m_tableDefaults and
// m_tableSql, so they stay in step by index. The key is name+ followed by each column token plus
// ~, with < P.K > on primary-key columns, then # and the root page. m_columns gathers this table's
// types and is cleared at the end.
void sqlite_ver2::ParseTable(const std::string& t, size_t k, uint32_t root) {
  const size_t len = t.size();
  // A statement cut right after its keyword has no name at all.
  size_t p = std::min(k + 13, len);
  const size_t nameStart = p;
  while (p < len && t[p] != ' ' && t[p] != '(') p = Opener(t[p]) && t[p] != '\'' ? SkipQuoted(t, len, p) + 1 : p + 1;
  p = std::min(p, len);
  const std::string name = t.substr(nameStart, p - nameStart);
  m_pFrame->AppendLog("Table " + name + " is found");
  std::string key = name + "+";
  std::string ddl = "create Table [" + SanitizeName(name) + "] ( ";
  while (p < len && t[p] != '(') ++p;
  p = std::min(p + 1, len);
  size_t sqlEnd = len;
  for (int n = 1;; ++n) {
    if (n > 1 && p < len && t[p] == '(') ++p;
    if (p < len && t[p] == ',') ++p;
    while (p < len && Space(t[p])) ++p;
    const bool bracketed = p < len && Opener(t[p]) && t[p] != '\'';
    // A table constraint ends the column list. WordCI keeps columns such as unique_id or checksum
    // from matching.
    if (WordCI(t, len, p, "unique") || WordCI(t, len, p, "CONSTRAINT") || WordCI(t, len, p, "check") ||
        StartsCI(t, len, p, "PRIMARY KEY (") || StartsCI(t, len, p, "PRIMARY KEY(") || StartsCI(t, len, p, "foreign key")) {
      // The column list ends at the ')' that closes it, after the constraints.
      size_t q = p;
      while (q < len && t[q] != '(') ++q;
      int depth = 1;
      // Scanning starts after the constraint's own parentheses at depth 1, inside the column list.
      // Example: in ", unique(a))" the "(a)" is skipped and the next ')' ends the list.
      for (q = q < len ? SkipParens(t, len, q) + 1 : len; q < len; ++q) {
        if (Opener(t[q])) q = SkipQuoted(t, len, q);
        else if (t[q] == '(') ++depth;
        else if (t[q] == ')' && --depth == 0) break;
      }
      sqlEnd = std::min(q, len);
      break;
    }
    // Where this column's definition ends.
    size_t E = p;
    bool finished = false;
    // A column that starts at ',' is empty and ends right there.
    if (p >= len || t[p] != ',') {
      size_t s = p;
      for (;;) {
        if (s >= len || t[s] == ')') break;
        // A second CREATE TABLE inside the text ends this statement.
        if (StartsCI(t, len, s, "CREATE TABLE")) {
          finished = true;
          break;
        }
        // "check" followed by ']' is a bracketed name such as [check], not a constraint.
        if (WordCI(t, len, s, "check") && (s + 5 >= len || t[s + 5] != ']')) {
          size_t open = s;
          while (open < len && t[open] != '(') ++open;
          s = SkipParens(t, len, open);
        } else if (t[s] == '(') {
          s = SkipParens(t, len, s);
        } else if (Opener(t[s])) {
          s = SkipQuoted(t, len, s);
        }
        if (s >= len) break;
        ++s;
        if (s < len && t[s] == ',') break;
      }
      E = std::min(s, len);
    }
    if ((E + 1 < len && t[E + 1] == ',') || (E + 2 < len && t[E + 2] == ',')) ++E;
    // The name token runs through the first blank before E, that blank included.
    size_t b = p;
    if (bracketed) b = std::min(SkipQuoted(t, len, p), E);
    size_t tokenEnd = E;
    for (size_t i = b; i < E; ++i)
      if (Space(t[i])) {
        tokenEnd = i + 1;
        break;
      }
    std::string token = t.substr(p, tokenEnd - p);
    ddl += (n == 1 ? "" : " , ") + std::string("[") + SanitizeName(token) + "]";
    bool marked = false;
    // Marks the column when "primary key" appears, or when it follows "INTEGER", with at least 19
    // bytes left from P. Example: "id INTEGER PRIMARY KEY" matches INTEGER at 3 and "PRIMARY KEY"
    // at 11.
    for (size_t P = tokenEnd; P + 19 <= E && !marked; ++P) {
      if (StartsCI(t, len, P, "INTEGER")) {
        for (size_t Q = P + 8; Q + 11 <= E && !marked; ++Q) marked = StartsCI(t, len, Q, "primary key");
      } else if (StartsCI(t, len, P, "primary key")) {
        marked = true;
      }
    }
    if (marked) token += "< P.K >";
    key += token + "~";
    size_t ts = tokenEnd;
    while (ts < E && t[ts] == ' ') ++ts;
    size_t te = ts;
    // The type is read only when more than three bytes follow the name token. Parentheses stay
    // inside it, so varchar(20) is one type text.
    if (E > tokenEnd + 3) {
      while (te < len && t[te] != ' ' && t[te] != ',' && t[te] != ')') te = t[te] == '(' ? SkipParens(t, len, te) + 1 : te + 1;
      te = std::min(te, len);
    }
    std::string typeText = t.substr(tokenEnd, te - tokenEnd);
    std::string type = MapColumnType(typeText);
    // An empty or unrecognised type becomes TEXT.
    if (text::Trim(typeText).empty() || !IsKnownColumnType(type)) type = "TEXT";
    ddl += " " + type;
    m_columns.push_back(text::Trim(type));
    p = E;
    if (finished || E >= len || t[E] == ')') {
      sqlEnd = std::min(E, len);
      break;
    }
  }
  m_tableDdl.push_back(ddl + " )");
  m_tableKeys.push_back(key + "#" + std::to_string(root));
  m_tableColumns.push_back(m_columns);
  m_tableDefaults.emplace_back(m_columns.size());
  m_columns.clear();
  // The stored SQL stops before the closing ')', which SaveTablesV2 adds back.
  m_tableSql.push_back(t.substr(k, sqlEnd - k));
}

// Adds one m_indexSql entry per indexed column. Each entry is the statement from its start through
// that column name and one blank, so a two-column index adds two growing prefixes.
void sqlite_ver2::ParseIndex(const std::string& t, size_t k, bool unique) {
  const size_t len = t.size();
  // Offsets 20 and 13 skip "CREATE UNIQUE INDEX " and "CREATE INDEX ".
  size_t p = k + (unique ? 20 : 13);
  if (p >= len || t[p] == ')') return;
  size_t nameStart = p;
  while (p < len && t[p] != ' ') ++p;
  if (!unique) m_pFrame->AppendLog("Index " + t.substr(nameStart, p - nameStart) + " is found");
  // The three bytes after the name are skipped unchecked. For "name ON t" this passes " ON".
  p += 3;
  auto skip = [&] {
    while (p < len && (t[p] == ' ' || t[p] == '(' || t[p] == ',')) ++p;
  };
  for (bool first = true;; first = false) {
    skip();
    // On the first pass, the table name is skipped up to a blank or '('.
    if (first) {
      while (p < len && t[p] != ' ' && t[p] != '(') ++p;
      skip();
    }
    if (p >= len) return;
    while (p < len && t[p] != ' ' && t[p] != ',' && t[p] != ')') ++p;
    if (p < len && t[p] == ' ') ++p;
    m_indexSql.push_back(t.substr(k, std::min(p, len) - k));
    if (p >= len || t[p] == ')') return;
  }
}
