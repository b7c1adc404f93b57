#include "engine/sqlite_base.h"

#include "engine/TextCodec.h"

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
void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
    s.replace(pos, from.size(), to);
}
}  // namespace

std::string sqlite_base::SharedMapColumnType(const std::string& type) {
  std::string t = text::ToUpperAscii(type);
  ReplaceAll(t, "NVARCHAR", "varchar");
  ReplaceAll(t, "LONGVARCHAR", "varchar");
  ReplaceAll(t, "BLOB", "OLE Object");
  return t;
}

bool sqlite_base::SharedIsKnownColumnType(const std::string& type) {
  std::string t;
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
