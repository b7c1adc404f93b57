// The table key is how a table's name, columns, key column and root page travel between the scan,
// the preview and the save: name + "+" + each column followed by "~" + "#" + root page; the
// integer primary key column's name ends with "< P.K >".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TableKey {
  std::string name;                  // every character before the first "+"
  std::vector<std::string> columns;  // as written in the key, marker included
  int pkMarker = 0;                  // 10 + position of the last column ending in ">", else 0
  int64_t rootPage = 0;
};

// Never fails: missing pieces come out empty or 0, as a damaged key would give them.
TableKey ParseTableKey(const std::string& key);

// The row statements' table: surrounding blanks removed, a leading "IF NOT EXISTS" dropped, and
// quoted as an SQL identifier unless it already stands in brackets, double quotes or backquotes.
std::string QuoteTableName(const std::string& name);
