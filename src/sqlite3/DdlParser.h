// Reads a CREATE TABLE statement found in a record text, character by character, into what the
// rest of the system knows of a table: its key, generated statement, stored statement, column
// types and column defaults. It walks the text with keyword tests and bracket counting rather
// than a grammar, so a statement whose tail is damaged still yields the columns before the damage.
// Works on 8-bit (UTF-8 files) and 16-bit (UTF-16 files) text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/sqlite_base.h"

struct ParsedTable {
  std::string logLine;
  bool recorded = false;  // false: nothing to record (no columns, or the text ran out)
  bool overrun = false;   // the text ended while it was being parsed
  std::string key, ddl;
  std::vector<std::string> columns;
  std::vector<ColumnDefault> defaults;
  size_t sqlEnd = 0;  // the stored statement is text[start, sqlEnd)
};

// pass: 0 = A (8-bit, page 1 side), 1 = B (8-bit, right-most side), 2 = C, 3 = D (UTF-16).
template <class Ch>
ParsedTable ParseCreateTable(const Ch* text, size_t length, size_t start, int pass, uint32_t rootPage);

// Decodes the literal after DEFAULT in a column definition; NULL when there is none.
template <class Ch>
ColumnDefault ParseColumnDefault(const Ch* text, size_t from, size_t to, bool utf16);
