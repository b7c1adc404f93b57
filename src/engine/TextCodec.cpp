/*
 * Converts text between UTF-8, UTF-16 and Windows-1252. NextCodePoint reads one UTF-8 sequence and
 * reports a bad one as -1. Utf16Decode pairs surrogates from any source of units, and AppendUtf8
 * writes each code point out. DecodeUtf8 counts characters first to choose between UTF-8 and
 * Windows-1252.
 */
#include "engine/TextCodec.h"

namespace text {
namespace {

// Decodes one UTF-8 sequence at s[i]; returns the code point or -1 (and consumes one byte) when
// the sequence is invalid, overlong, a surrogate or beyond U+10FFFF.
int32_t NextCodePoint(std::string_view s, size_t& i) {
  auto b = static_cast<uint8_t>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  // A lead byte 110xxxxx gives length 2, 1110xxxx gives 3 and 11110xxx gives 4; a continuation
  // byte or 0xF8 and above gives 0.
  int len = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return -1;
  }
  // 0x7F >> len keeps the lead byte's payload bits: 5 for length 2, 4 for length 3, 3 for length
  // 4.
  int32_t cp = b & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    auto c = static_cast<uint8_t>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      // Only one byte is consumed, so the stray byte can start the next sequence.
      ++i;
      return -1;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  // This is the smallest code point each length may carry: C0 80 decodes to 0, which is below
  // 0x80, and is rejected as overlong.
  static const int32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return -1;
  }
  i += len;
  return cp;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

template <class GetUnit>
std::string Utf16Decode(size_t count, GetUnit unit) {
  std::string out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    uint32_t u = unit(i);
    // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; a high surrogate
    // without a following low one, or a lone low one, becomes U+FFFD.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count) {
      uint32_t v = unit(i + 1);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        ++i;
        continue;
      }
    }
    AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
  }
  return out;
}

const uint16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

}  // namespace

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  return true;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    int32_t cp = NextCodePoint(s, i);
    if (cp < 0) cp = 0xFFFD;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  return Utf16Decode(s.size(), [&](size_t i) { return static_cast<uint32_t>(s[i]); });
}

std::string Utf16LeBytesToUtf8(const uint8_t* data, size_t size) {
  return Utf16Decode(size / 2, [&](size_t i) { return static_cast<uint32_t>(data[2 * i] | (data[2 * i + 1] << 8)); });
}

std::string Cp1252ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 2);
  // Bytes 0x80 to 0x9F are looked up in the 32-entry table, and bytes 0xA0 to 0xFF keep their own
  // value as the code point.
  for (char ch : s) {
    auto b = static_cast<uint8_t>(ch);
    if (b < 0x80) out += ch;
    else if (b < 0xA0) AppendUtf8(out, kCp1252High[b - 0x80]);
    else AppendUtf8(out, b);
  }
  return out;
}

std::string DecodeUtf8(std::string_view bytes) {
  if (IsAscii(bytes)) return std::string(bytes);
  // Characters as the UTF-16 conversion would count them: a supplementary character is two.
  size_t units = 0;
  for (size_t i = 0; i < bytes.size();) {
    int32_t cp = NextCodePoint(bytes, i);
    // Each invalid byte counts as one unit, because NextCodePoint consumes one byte for it.
    units += cp >= 0x10000 ? 2 : 1;
  }
  // Only decoded multi-byte sequences bring the unit count below the byte count. "café" in UTF-8
  // is 5 bytes and 4 units, so it stays UTF-8; "caf" plus byte E9 is 4 bytes and 4 units, so it is
  // read as Windows-1252.
  if (units >= bytes.size()) return Cp1252ToUtf8(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    int32_t cp = NextCodePoint(bytes, i);
    AppendUtf8(out, cp < 0 ? 0xFFFD : static_cast<uint32_t>(cp));
  }
  return out;
}

std::string ToUpperAscii(std::string s) {
  for (char& c : s) c = AsciiUpper(c);
  return s;
}

void AppendDoubledQuotes(std::string& out, std::string_view s) {
  // Each pass copies up to and including the next quote and then adds a second one, so it's
  // becomes it''s.
  for (size_t q; (q = s.find('\'')) != std::string_view::npos; s.remove_prefix(q + 1)) {
    out.append(s.substr(0, q + 1));
    out += '\'';
  }
  out.append(s);
}

std::string Trim(std::string_view s) {
  // Blanks are the space and bytes 8 through 13: backspace, tab, line feed, vertical tab, form
  // feed and carriage return.
  size_t b = 0, e = s.size();
  auto blank = [](char c) { return c == ' ' || (c >= 8 && c <= 13); };
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace text
