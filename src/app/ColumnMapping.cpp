/*
 * Keeps one table's column mapping for the dialog and the --map command. Load turns a table item's
 * key into bracketed column names and keeps the scan's type per column, both as found type and as
 * chosen type. ChangeType swaps a chosen type for one from TypeList. SaveChanges replaces the
 * engine's stored statement for that table with BuildMappedCreateTable's text; it needs a
 * successful Load first, because m_index stays -1 until then.
 */
#include "app/ColumnMapping.h"

#include "engine/TableKey.h"
#include "engine/TextCodec.h"

namespace {

// Drops every square bracket wherever it sits, then trims: "[Orders] " and "Ord[ers]" both give
// "Orders".
std::string Unbracketed(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '[' && c != ']') out += c;
  return text::Trim(out);
}

}  // namespace

const std::vector<std::string>& ColumnMapping::TypeList() {
  static const std::vector<std::string> kTypes = {"TEXT",       "Memo",      "Number", "INTEGER", "double", "CURRENCY",
                                                  "AUTONUMBER", "date",      "OLEOBJECT", "time", "YesNO",  "BINARY"};
  return kTypes;
}

bool ColumnMapping::Load(TreeItem item) {
  // Everything is cleared first, so a false return leaves an empty mapping rather than the
  // previous table's.
  m_index = -1;
  m_tableName.clear();
  m_keyColumns.clear();
  m_columnNames.clear();
  m_columnTypes.clear();
  m_foundTypes.clear();
  ObjectTree& tree = m_frame.Tree();
  sqlite_base* engine = m_frame.Engine();
  TreeItem parent = tree.Parent(item);
  if (!engine || parent == kNoItem || tree.Data(parent) != kTablesData) return false;
  const int index = tree.Data(item);
  // The item's data is its index into the engine's parallel per-table lists; an index outside
  // m_tableKeys is refused.
  if (index < 0 || static_cast<size_t>(index) >= engine->m_tableKeys.size()) return false;
  TableKey key = ParseTableKey(engine->m_tableKeys[static_cast<size_t>(index)]);
  m_frame.State().m_scanning = 1;
  for (const std::string& c : key.columns) {
    std::string name = engine->SanitizeName(c);
    // Removes every "< P.K >" mark (7 characters) from the sanitized name; the raw name goes
    // unchanged into m_keyColumns.
    for (size_t at; (at = name.find("< P.K >")) != std::string::npos;) name.erase(at, 7);
    m_columnNames.push_back("[" + name + "]");
    m_keyColumns.push_back(c);
  }
  m_frame.State().m_scanning = 0;
  m_tableName = text::Trim(key.name);
  // The table is the one whose item was chosen: looking it up by name would fall on the last
  // table whenever the key's name and the item's text differ.
  m_index = index;
  const auto& found = static_cast<size_t>(index) < engine->m_tableColumns.size() ? engine->m_tableColumns[index]
                                                                                : std::vector<std::string>{};
  for (size_t i = 0; i < m_columnNames.size(); ++i) {
    // A column beyond the scan's type list, or a table with no list at all, gets "TEXT"; the
    // chosen type starts equal to the found one.
    m_foundTypes.push_back(i < found.size() ? found[i] : "TEXT");
    m_columnTypes.push_back(m_foundTypes.back());
  }
  return true;
}

bool ColumnMapping::ChangeType(int row, const std::string& type) {
  const auto& list = TypeList();
  // The match is exact and case-sensitive, so "text" is refused while "TEXT" and "Memo" are
  // accepted.
  if (type.size() < 2 || std::find(list.begin(), list.end(), type) == list.end()) {
    m_frame.ShowMessage("please select column type from combo box", MessageKind::Error);
    return false;
  }
  if (row < 0 || static_cast<size_t>(row) >= m_columnTypes.size()) return false;
  m_columnTypes[static_cast<size_t>(row)] = type;
  return true;
}

std::string ColumnMapping::BuildMappedCreateTable() const {
  std::string s = "Create Table [" + sqlite_base::SharedSanitizeName(Unbracketed(m_tableName)) + "] (";
  // Columns are joined by " , ": table "T" with [a] TEXT and [b] date yields "Create Table [T]
  // ([a] TEXT , [b] date )".
  for (size_t i = 0; i < m_columnNames.size(); ++i) s += (i ? " , " : "") + m_columnNames[i] + " " + m_columnTypes[i];
  return s + " )";
}

bool ColumnMapping::SaveChanges() {
  sqlite_base* engine = m_frame.Engine();
  if (m_columnNames.empty() || !engine || m_index < 0 || static_cast<size_t>(m_index) >= engine->m_tableDdl.size())
    return false;
  // Strips the brackets from the stored name itself, so TableName() returns the bare name after a
  // save.
  m_tableName = Unbracketed(m_tableName);
  engine->m_tableDdl[static_cast<size_t>(m_index)] = BuildMappedCreateTable();
  m_frame.ShowMessage("Changes Done", MessageKind::Info);
  return true;
}

int ColumnMapping::FindTablePosition(const std::string& name) const {
  ObjectTree& tree = m_frame.Tree();
  auto tables = tree.Children(m_frame.State().m_hTablesItem);
  for (size_t i = 0; i < tables.size(); ++i)
    if (Unbracketed(tree.Text(tables[i])) == Unbracketed(name)) return static_cast<int>(i) + 1;
  // No match returns the table count, which is the last position and not a separate marker: with
  // three tables and no match the result is 3.
  return static_cast<int>(tables.size());
}
