/*
 * Finds where the first SQL statement in a text ends and whether only filler follows it. The scan
 * skips quoted strings, identifiers and comments so that a ';' inside them does not count. It also
 * tracks a trigger's BEGIN...END body, counting CASE so that its END is not taken as the end of
 * the body.
 */
#include "sqlite2/StatementGuard.h"

#include <string>

#include "engine/TextCodec.h"

namespace {

// Bytes of 0x80 and above count as word characters, so UTF-8 letters stay inside a word.
bool WordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

size_t FirstStatementEnd(std::string_view sql, bool trigger) {
  const size_t n = sql.size();
  bool inBody = false;  // between the trigger's BEGIN and its END
  int cases = 0;        // CASE ... END inside the body
  for (size_t i = 0; i < n;) {
    char c = sql[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      char close = c == '[' ? ']' : c;
      size_t j = i + 1;
      while (j < n) {
        // Square brackets have no doubled form, so a ']' always closes.
        if (sql[j] == close && close != ']' && j + 1 < n && sql[j + 1] == close) {
          j += 2;  // a doubled quote stands for itself
          continue;
        }
        if (sql[j] == close) break;
        ++j;
      }
      // An unclosed quote leaves i past the end, which ends the loop and returns the length.
      i = j + 1;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t e = sql.find("*/", i + 2);
      i = e == std::string_view::npos ? n : e + 2;
    } else if (c == ';' && !inBody) {
      return i + 1;
    } else if (WordChar(c)) {
      size_t j = i;
      while (j < n && WordChar(sql[j])) ++j;
      std::string word = text::ToUpperAscii(std::string(sql.substr(i, j - i)));
      if (trigger && !inBody && word == "BEGIN") inBody = true;
      else if (inBody && word == "CASE") ++cases;
      else if (inBody && word == "END") {
        if (cases > 0) --cases;
        else inBody = false;
      }
      i = j;
    } else {
      ++i;
    }
  }
  return n;
}

bool IsSingleStatement(std::string_view sql, bool trigger) {
  size_t end = FirstStatementEnd(sql, trigger);
  std::string_view rest = sql.substr(std::min(end, sql.size()));
  // What follows may only be blanks, semicolons and comments.
  for (size_t i = 0; i < rest.size();) {
    char c = rest[i];
    if (c == ';' || c == ' ' || (c >= 8 && c <= 13) || c == '\0') {
      ++i;
    } else if (c == '-' && i + 1 < rest.size() && rest[i + 1] == '-') {
      while (i < rest.size() && rest[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < rest.size() && rest[i + 1] == '*') {
      size_t e = rest.find("*/", i + 2);
      i = e == std::string_view::npos ? rest.size() : e + 2;
    } else {
      return false;
    }
  }
  return true;
}
