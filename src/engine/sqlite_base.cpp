/*
 * Holds what the SQLite engines share: neutral defaults for the virtual steps, column type mapping
 * and name sanitising, filling the object tree from the collected schema statements, and saving
 * through the window. FillTree needs the four group items in FrameState to exist already.
 */
#include "engine/sqlite_base.h"

#include "engine/TextCodec.h"

#include <cstring>

// The defaults do nothing and answer true, 0 or empty, so an engine overrides only the steps it
// supports.
sqlite_base::~sqlite_base() = default;
bool sqlite_base::SaveDatabase(const std::string&) { return true; }
void sqlite_base::ScanFile(const std::string&) {}
void sqlite_base::LoadTableRows(const std::string&, int64_t, int, const std::string&, int) {}
uint64_t sqlite_base::CountRecords() { return 0; }
std::string sqlite_base::MapColumnType(const std::string&) { return {}; }
bool sqlite_base::IsKnownColumnType(const std::string&) { return true; }
void sqlite_base::ExportTableRows(const std::string&, int64_t, int, const std::string&, int) {}
int64_t sqlite_base::CountTableRows(const std::string&, int64_t) { return 0; }
std::string sqlite_base::SanitizeName(const std::string&) { return {}; }

namespace {

// The name a tree item shows for a statement, cut from it after the kind word.
std::string TreeName(const std::string& statement, const char* kindWord) {
  // The kind word is found in an upper-cased copy, but the name is cut from the original, so its
  // case is kept.
  std::string upper = text::ToUpperAscii(statement);
  size_t at = upper.find(kindWord);
  if (at == std::string::npos) return {};
  size_t from = at + std::strlen(kindWord);
  std::string word = kindWord;
  if (word == "TABLE" || word == "INDEX") {
    // The name runs to the opening parenthesis and keeps the blank after the word: "CREATE TABLE
    // t(a)" gives " t".
    size_t end = statement.find('(', from);
    return statement.substr(from, end == std::string::npos ? std::string::npos : end - from);
  }
  if (word == "VIEW") {
    // The name stops at a blank followed by AS: "CREATE VIEW v AS SELECT 1" gives " v".
    for (size_t i = from; i < statement.size(); ++i)
      if (statement[i] == ' ' && i + 2 < statement.size() + 0 && (upper.compare(i + 1, 2, "AS") == 0))
        return statement.substr(from, i - from);
    return statement.substr(from);
  }
  while (from < statement.size() && statement[from] == ' ') ++from;
  size_t end = statement.find(' ', from);
  return statement.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // is not matched again.
  for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
    s.replace(pos, from.size(), to);
}
}  // namespace

std::string sqlite_base::SharedMapColumnType(const std::string& type) {
  std::string t = text::ToUpperAscii(type);
  // The replacements are not all upper case, so later passes leave them alone: "nvarchar(20)"
  // gives "varchar(20)" and "blob" gives "OLE Object".
  ReplaceAll(t, "NVARCHAR", "varchar");
  ReplaceAll(t, "LONGVARCHAR", "varchar");
  ReplaceAll(t, "BLOB", "OLE Object");
  return t;
}

bool sqlite_base::SharedIsKnownColumnType(const std::string& type) {
  std::string t;
  // Blanks are removed, so "OLE Object" matches OLEOBJECT; the match is exact, so "INTEGER(10)" is
  // not known.
  for (char c : text::ToUpperAscii(type))
    if (c != ' ') t += c;
  static const char* const kKnown[] = {"TEXT",     "MEMO",       "BYTE", "INTEGER",   "LONG",
                                       "DOUBLE",   "CURRENCY",   "AUTONUMBER", "DATE", "OLEOBJECT",
                                       "TIME",     "YESNO",      "HYPERLINK", "FLOAT", "BINARY"};
  for (const char* k : kKnown)
    if (t == k) return true;
  return false;
}

std::string sqlite_base::SharedSanitizeName(const std::string& name) {
  std::string n = name;
  ReplaceAll(n, "< P.K >", "");
  std::string kept;
  for (char c : n)
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') kept += c;
  // "id< P.K >" gives id and "my col" gives mycol; only a name with none of these characters falls
  // back to the trimmed text, with outer backquotes and then single quotes removed.
  if (!kept.empty()) return kept;
  n = text::Trim(n);
  size_t b = n.find_first_not_of('`');
  n = b == std::string::npos ? std::string() : n.substr(b);
  while (!n.empty() && n.back() == '`') n.pop_back();
  b = n.find_first_not_of('\'');
  n = b == std::string::npos ? std::string() : n.substr(b);
  while (!n.empty() && n.back() == '\'') n.pop_back();
  return n;
}

void sqlite_base::FillTree(bool utf16) {
  FrameState& st = m_pFrame->State();
  auto fill = [&](TreeItem group, std::map<std::string, std::vector<int>>& map, size_t count, auto statementAt,
                  const char* word) {
    // Statements are walked from last to first and each new name is inserted first, so the tree
    // lists names in statement order; an item's data is the highest index with its name, and the
    // map lists indices in descending order.
    for (size_t n = count; n-- > 0;) {
      std::string name = TreeName(statementAt(n), word);
      // An empty name is kept only when the kind word is present, so those statements share one
      // empty-named item.
      if (name.empty() && text::ToUpperAscii(statementAt(n)).find(word) == std::string::npos) continue;
      auto [it, inserted] = map.try_emplace(name);
      if (inserted) {
        TreeItem item = m_pFrame->TreeInsert(group, name, InsertPlace::First);
        m_pFrame->TreeSetData(item, static_cast<int>(n));
      }
      it->second.push_back(static_cast<int>(n));
    }
  };
  const bool w = utf16;
  auto pick = [&](const std::vector<std::string>& l8, const std::vector<std::u16string>& l16) {
    return [&, w](size_t n) { return w ? text::Utf16ToUtf8(l16[n]) : l8[n]; };
  };
  fill(st.m_hTablesItem, st.m_tableMap, w ? m_tableSqlW.size() : m_tableSql.size(), pick(m_tableSql, m_tableSqlW), "TABLE");
  fill(st.m_hIndexesItem, st.m_indexMap, w ? m_indexSqlW.size() : m_indexSql.size(), pick(m_indexSql, m_indexSqlW), "INDEX");
  fill(st.m_hViewsItem, st.m_viewMap, w ? m_viewSqlW.size() : m_viewSql.size(), pick(m_viewSql, m_viewSqlW), "VIEW");
  fill(st.m_hTriggersItem, st.m_triggerMap, w ? m_triggerSqlW.size() : m_triggerSql.size(), pick(m_triggerSql, m_triggerSqlW),
       "TRIGGER");
  m_pFrame->TreeExpand(st.m_hTablesItem);
  m_pFrame->TreeExpand(st.m_hTriggersItem);
  m_pFrame->TreeExpand(st.m_hIndexesItem);
  m_pFrame->TreeExpand(st.m_hViewsItem);
}

void sqlite_base::WriteThroughWindow(const std::string& out) {
  const FrameState& st = m_pFrame->State();
  // Tables are saved first because SQLite needs a table to exist before an index or trigger on it
  // is created; each log line is written even when its group item is missing.
  if (st.m_hTablesItem) m_pFrame->SaveTables(st.m_hTablesItem, out);
  m_pFrame->AppendLog("Database Table created successfully");
  if (st.m_hIndexesItem) m_pFrame->SaveSchemaObjects(st.m_hIndexesItem, m_pFrame->TreeData(st.m_hIndexesItem), out);
  m_pFrame->AppendLog("Database Index schema created successfully");
  if (st.m_hViewsItem) m_pFrame->SaveSchemaObjects(st.m_hViewsItem, m_pFrame->TreeData(st.m_hViewsItem), out);
  m_pFrame->AppendLog("Database views created successfully");
  if (st.m_hTriggersItem) m_pFrame->SaveSchemaObjects(st.m_hTriggersItem, m_pFrame->TreeData(st.m_hTriggersItem), out);
  m_pFrame->AppendLog("Database Triggers created successfully");
  m_pFrame->FinishSave();
  m_pFrame->GridClear();
}
