/*
 * Parses CREATE TABLE text held as 8-bit or UTF-16 units into a sanitised DDL, a key string,
 * column types and per-column defaults. Text wraps the units with bounds checks that set overrun
 * instead of reading past the end, and ParseCreateTable reads it. For each column,
 * ParseColumnDefault scans from the end of the column name to the end of its definition. Both
 * templates are instantiated for char and char16_t at the end.
 */
#include "sqlite3/DdlParser.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/TextCodec.h"

namespace {

template <class Ch>
std::string Utf8Of(const Ch* p, size_t n) {
  // 1-byte units are copied as bytes; 2-byte units are converted from UTF-16.
  if constexpr (sizeof(Ch) == 1) return std::string(reinterpret_cast<const char*>(p), n);
  else return text::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(p), n));
}

template <class Ch>
bool IsIdentChar(Ch c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

template <class Ch>
bool IsBlankOrCtrl(Ch c) {
  return c == ' ' || (c >= 8 && c <= 13);
}

template <class Ch>
Ch CloserOf(Ch c) {
  return c == '[' ? Ch(']') : c;
}

template <class Ch>
bool IsQuoteOpener(Ch c) {
  // A single quote is not an opener here; callers test for it separately.
  return c == '[' || c == '"' || c == '`';
}

// Bounds-checked view of one record text; every scan that passes the end sets overrun.
template <class Ch>
struct Text {
  const Ch* t;
  size_t len;
  bool overrun = false;

  // Past the end, this returns 0 and sets overrun, so loops comparing against ')' or ',' stop and
  // the caller then checks overrun.
  Ch At(size_t i) {
    if (i >= len) {
      overrun = true;
      return 0;
    }
    return t[i];
  }
  bool StartsCI(size_t pos, const char* kw) const {
    for (size_t k = 0; kw[k]; ++k) {
      if (pos + k >= len) return false;
      // Each unit is upper-cased as a char16_t before comparing, so non-ASCII units never equal
      // ASCII letters.
      if (text::AsciiUpper(static_cast<char16_t>(t[pos + k])) != static_cast<char16_t>(text::AsciiUpper(kw[k])))
        return false;
    }
    return true;
  }
  // A keyword that is a whole word: "check" but not "checked" or "check_date".
  bool StartsWordCI(size_t pos, const char* kw) const {
    if (!StartsCI(pos, kw)) return false;
    size_t after = pos + std::char_traits<char>::length(kw);
    return after >= len || !IsIdentChar(t[after]);
  }
  // From an opening quote or bracket at pos, the position of its closer ('' and "" escape).
  size_t SkipQuoted(size_t pos) {
    Ch close = CloserOf(t[pos]);
    for (size_t i = pos + 1; i < len; ++i) {
      if (t[i] == close) {
        if (close != ']' && i + 1 < len && t[i + 1] == close) {
          ++i;
          continue;
        }
        return i;
      }
    }
    overrun = true;
    return len;
  }
  // From an opening parenthesis at pos, the position of its matching ')'.
  size_t SkipParens(size_t pos) {
    int depth = 0;
    for (size_t i = pos; i < len; ++i) {
      Ch c = t[i];
      // Single quotes are skipped here as well as the three openers.
      if (c == '\'' || c == '"' || c == '`' || c == '[') {
        i = SkipQuoted(i);
        if (overrun) return len;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        return i;
      }
    }
    overrun = true;
    return len;
  }
  size_t Find(size_t pos, Ch c) {
    for (size_t i = pos; i < len; ++i)
      if (t[i] == c) return i;
    overrun = true;
    return len;
  }
};

std::string PreviewOfText(const std::string& utf8, bool utf16) {
  // UTF-16 previews are left as is; 8-bit previews have their quotes doubled.
  if (utf16) return utf8;
  std::string out;
  text::AppendDoubledQuotes(out, utf8);
  return out;
}

// UTF-16 output is little-endian, so 'A' becomes 0x41 0x00.
std::string TextBytes(const std::string& utf8, bool utf16) {
  if (!utf16) return utf8;
  std::u16string u = text::Utf8ToUtf16(utf8);
  std::string b;
  for (char16_t c : u) {
    b += static_cast<char>(c & 0xFF);
    b += static_cast<char>(c >> 8);
  }
  return b;
}

}  // namespace

// Finds a whole-word DEFAULT in [from, to) outside quotes and decodes its value as text, blob,
// integer, real or boolean. No DEFAULT, an unclosed quote, NULL or CURRENT_* leave only the
// preview "NULL" set.
template <class Ch>
ColumnDefault ParseColumnDefault(const Ch* t, size_t from, size_t to, bool utf16) {
  ColumnDefault d;
  d.preview = "NULL";
  Text<Ch> x{t, to};
  size_t p = from;
  for (; p < to; ++p) {
    if (t[p] == '\'' || t[p] == '"' || t[p] == '`' || t[p] == '[') {
      p = x.SkipQuoted(p);
      if (x.overrun) return d;
      continue;
    }
    // DEFAULT must start a word, so MYDEFAULT does not match.
    if ((p == from || !IsIdentChar(t[p - 1])) && x.StartsWordCI(p, "DEFAULT")) break;
  }
  if (p >= to) return d;
  p += 7;
  while (p < to && IsBlankOrCtrl(t[p])) ++p;
  // A parenthesised constant: look inside.
  size_t end = to;
  // Each leading '(' steps inside and pulls end back past the last ')'. Example: ((5)) reads as 5.
  while (p < to && t[p] == '(') {
    ++p;
    while (end > p && t[end - 1] != ')') --end;
    if (end > p) --end;
    while (p < end && IsBlankOrCtrl(t[p])) ++p;
  }
  if (p >= end) return d;
  if (t[p] == '\'') {
    std::string s;
    size_t i = p + 1;
    for (; i < end; ++i) {
      // A doubled quote inside the literal yields one quote. A literal with no closing quote runs
      // to end.
      if (t[i] == '\'') {
        if (i + 1 < end && t[i + 1] == '\'') ++i;
        else break;
      }
      s += Utf8Of(t + i, 1);
    }
    d.kind = ValueKind::Text;
    d.bytes = TextBytes(s, utf16);
    d.preview = PreviewOfText(s, utf16);
    return d;
  }
  // Each pair of hex digits becomes one byte, and an odd last digit is dropped. Example: X'0aff'
  // gives 0x0A 0xFF.
  if ((t[p] == 'x' || t[p] == 'X') && p + 1 < end && t[p + 1] == '\'') {
    std::string hex;
    for (size_t i = p + 2; i < end && t[i] != '\''; ++i) hex += static_cast<char>(t[i]);
    d.kind = ValueKind::Blob;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) d.bytes += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
    d.preview = "< Blob Data >";
    return d;
  }
  std::string word;
  for (size_t i = p; i < end && !IsBlankOrCtrl(t[i]) && t[i] != ',' && t[i] != ')'; ++i)
    word += static_cast<char>(t[i] < 0x80 ? t[i] : '?');
  std::string upper = text::ToUpperAscii(word);
  if (upper.empty() || upper == "NULL" || upper.rfind("CURRENT_", 0) == 0) return d;
  if (upper == "TRUE" || upper == "FALSE") {
    d.kind = ValueKind::Integer;
    d.integer = upper == "TRUE";
    d.preview = std::to_string(d.integer);
    return d;
  }
  const char* b = word.c_str();
  char* e = nullptr;
  long long iv = std::strtoll(b, &e, 10);
  // An integer requires strtoll to consume the whole word, and the word must contain a digit.
  // "1.5" fails here and is read as a real, while "-" alone is neither.
  if (*b && e && *e == 0 && word.find_first_of("0123456789") != std::string::npos) {
    d.kind = ValueKind::Integer;
    d.integer = iv;
    d.preview = std::to_string(iv);
    return d;
  }
  double dv = std::strtod(b, &e);
  if (*b && e && *e == 0 && word.find_first_of("0123456789") != std::string::npos) {
    d.kind = ValueKind::Real;
    d.real = dv;
    char buf[512];
    // %f gives six decimals, so 1.5 previews as 1.500000.
    std::snprintf(buf, sizeof buf, "%f", dv);
    d.preview = buf;
    return d;
  }
  // A bare word after DEFAULT stands for its text.
  d.kind = ValueKind::Text;
  d.bytes = TextBytes(word, utf16);
  d.preview = PreviewOfText(word, utf16);
  return d;
}

// Parses one CREATE TABLE starting at S. Pass 0 ends the name only at '('; later passes also end
// it at a blank. Passes 2 and above use " , " separators and UTF-16 defaults. When the column list
// closes it sets recorded with key, ddl, columns, defaults and sqlEnd; otherwise a cut-off text
// sets overrun.
template <class Ch>
ParsedTable ParseCreateTable(const Ch* t, size_t len, size_t S, int pass, uint32_t rootPage) {
  ParsedTable r;
  Text<Ch> x{t, len};
  const bool wide = pass >= 2;
  auto fail = [&] {
    r.overrun = true;
    return r;
  };
  // 1. The raw table name ends before the first '(' (pass A) or the first blank or '(';
  // names in brackets, double quotes or backquotes keep what they enclose.
  size_t nameStart = S + 13;
  size_t q = nameStart;
  while (q < len && t[q] != '(' && !(pass != 0 && t[q] == ' ')) {
    if (IsQuoteOpener(t[q])) {
      q = x.SkipQuoted(q);
      if (x.overrun) return fail();
    }
    ++q;
  }
  if (q >= len) return fail();
  const std::string rawName = Utf8Of(t + nameStart, q - nameStart);
  std::string nameKey, keySoFar, ddl;
  const char* sep = wide ? " , " : ", ";
  size_t cur = nameStart;
  for (int col = 1;; ++col) {
    if (x.At(cur) == ')' || x.overrun) break;
    const size_t before = cur;
    if (col == 1) {
      cur = q;
      while (cur < len && IsBlankOrCtrl(t[cur])) ++cur;
      r.logLine = wide ? "Table " + rawName + " " + " is found" : "Table " + rawName + "is found";
      nameKey = rawName + "+";
    }
    while (cur < len && t[cur] == '(') ++cur;
    if (cur < len && t[cur] == ',') ++cur;
    while (cur < len && IsBlankOrCtrl(t[cur])) ++cur;
    if (cur >= len) return fail();
    if (col == 1) {
      std::string clean = sqlite_base::SharedSanitizeName(rawName);
      // When sanitising leaves nothing, the raw name goes in unbracketed.
      ddl = clean.empty() ? "create Table " + rawName + " ( " : "create Table [" + clean + "] ( ";
    }
    // 5. A table constraint ends the column list.
    const bool unique = x.StartsWordCI(cur, "unique");
    if (x.StartsWordCI(cur, "CONSTRAINT") || x.StartsCI(cur, "foreign key") || unique || x.StartsWordCI(cur, "check") ||
        x.StartsCI(cur, "PRIMARY KEY (") || x.StartsCI(cur, "PRIMARY KEY(")) {
      r.key = nameKey + keySoFar + "#" + std::to_string(rootPage);
      size_t open = x.Find(cur, Ch('('));
      size_t close = x.overrun ? len : x.SkipParens(open);
      // The column list closes at the first ')' at depth 0 after the constraint.
      size_t p = close + 1;
      int depth = 1;
      while (!x.overrun && p < len) {
        if (t[p] == '\'' || t[p] == '"' || t[p] == '`' || t[p] == '[') {
          p = x.SkipQuoted(p) + 1;
          continue;
        }
        if (t[p] == '(') ++depth;
        if (t[p] == ')' && --depth == 0) break;
        ++p;
      }
      if (p >= len) x.overrun = true;
      // On pass 0, a unique constraint that runs off the end is still recorded, with r.overrun
      // set.
      if (x.overrun && !(pass == 0 && unique)) return fail();
      r.overrun = x.overrun;
      r.sqlEnd = std::min(p, len);
      r.ddl = ddl + " )";
      r.recorded = true;
      return r;
    }
    // 6. Where this column's definition ends.
    size_t E;
    if (t[cur] == ',') {
      E = cur;
    } else {
      size_t s = cur;
      for (;;) {
        if (x.At(s) == ')' || x.overrun) break;
        // "check" followed by ']' or an identifier unit belongs to a name, not a constraint.
        if (x.StartsCI(s, "check") && (s + 5 >= len || (t[s + 5] != ']' && !IsIdentChar(t[s + 5])))) {
          size_t open = x.Find(s, Ch('('));
          if (!x.overrun) s = x.SkipParens(open);
        } else if (t[s] == '(') {
          s = x.SkipParens(s);
        } else if (x.StartsCI(s, "char(") || x.StartsCI(s, "char (")) {
          s += 5;
          if (x.At(s) != ')') s = x.Find(s, Ch(')'));
        } else if (t[s] == '\'' || IsQuoteOpener(t[s])) {
          s = x.SkipQuoted(s);
        }
        if (x.overrun) break;
        ++s;
        if (x.At(s) == ',') break;
      }
      if (x.overrun) return fail();
      E = s;
    }
    if ((E + 1 < len && t[E + 1] == ',') || (E + 2 < len && t[E + 2] == ',')) ++E;
    if (E + 1 < len && t[E + 1] == ' ') ++E;
    // 7. The column name.
    size_t n = cur;
    while (n < E && IsBlankOrCtrl(t[n])) ++n;
    size_t nameEnd = n;
    // A quoted name with no closer falls back to scanning up to a blank, ',' or ')'.
    if (n < len && IsQuoteOpener(t[n])) {
      Text<Ch> y{t, len};
      size_t close = y.SkipQuoted(n);
      nameEnd = y.overrun ? n : close + 1;
    }
    if (nameEnd == n)
      while (nameEnd < E && t[nameEnd] != ' ' && t[nameEnd] != ',' && t[nameEnd] != ')') ++nameEnd;
    std::string rawCol = Utf8Of(t + n, nameEnd - n);
    ddl += (col == 1 ? "" : sep) + std::string("[") + sqlite_base::SharedSanitizeName(rawCol) + "]";
    // 9. INTEGER ... PRIMARY KEY marks the column that holds the row id.
    for (size_t P = nameEnd; E >= P + 19;) {
      if (x.StartsCI(P, "INTEGER")) {
        P += 8;
        while (E >= P + 11) {
          if (x.StartsCI(P, "primary key")) {
            rawCol += "< P.K >";
            P += 11;
          } else {
            ++P;
          }
        }
      } else {
        ++P;
      }
    }
    keySoFar += rawCol + "~";
    // 11. The type text: from the blanks after the name to the next ',', ')' or blank.
    size_t T = nameEnd, f = nameEnd;
    while (f < E && t[f] == ' ') ++f;
    size_t typeEnd = f;
    // The type is read only when E lies at least 4 units past the name. A '(' in it ends the type
    // at its ')', which is excluded, so the text is e.g. varchar(20.
    if (E >= T + 4) {
      while (typeEnd < len && t[typeEnd] != ',' && t[typeEnd] != ')' && t[typeEnd] != ' ') {
        if (t[typeEnd] == '(') {
          typeEnd = x.Find(typeEnd, Ch(')'));
          break;
        }
        ++typeEnd;
      }
      if (x.overrun) return fail();
    }
    std::string typeText = Utf8Of(t + T, typeEnd - T);
    std::string type = "TEXT";
    if (!text::Trim(typeText).empty()) {
      type = sqlite_base::SharedMapColumnType(typeText);
      if (!sqlite_base::SharedIsKnownColumnType(type)) type = "TEXT";
    }
    ddl += " " + type;
    r.columns.push_back(text::Trim(type));
    // The default is looked for from the name's end through one unit past E.
    r.defaults.push_back(ParseColumnDefault(t, nameEnd, std::min(E + 1, len), wide));
    // 14. The column list closes here.
    cur = E;
    if (x.At(cur) == ')') {
      r.key = nameKey + keySoFar + "#" + std::to_string(rootPage);
      r.ddl = ddl + " )";
      // A second ')' right after the first is taken into sqlEnd, as in a definition ending "))".
      if (cur + 1 < len && t[cur + 1] == ')') ++cur;
      r.sqlEnd = cur;
      r.recorded = true;
      return r;
    }
    // A column that did not move the position fails, which stops the loop.
    if (x.overrun || cur <= before) return fail();
  }
  if (x.overrun) return fail();
  return r;  // ')' right after the name: no columns, nothing recorded
}

// Explicit instantiations let other files link to these templates through their declarations
// alone.
template ParsedTable ParseCreateTable<char>(const char*, size_t, size_t, int, uint32_t);
template ParsedTable ParseCreateTable<char16_t>(const char16_t*, size_t, size_t, int, uint32_t);
template ColumnDefault ParseColumnDefault<char>(const char*, size_t, size_t, bool);
template ColumnDefault ParseColumnDefault<char16_t>(const char16_t*, size_t, size_t, bool);
