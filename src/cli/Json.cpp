/*
 * Writes JSON by hand: Quote escapes one string, Array joins items that are already JSON, and
 * Strings does both for a list of plain strings.
 */
#include "cli/Json.h"

#include <cstdio>

#include "engine/TextCodec.h"

std::string Json::Quote(const std::string& raw) {
  // Non-ASCII text is re-encoded through UTF-16 and back; ASCII needs no change and skips the
  // round trip.
  std::string s = text::IsAscii(raw) ? raw : text::Utf16ToUtf8(text::Utf8ToUtf16(raw));
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string Json::Array(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + "]";
}

std::string Json::Strings(const std::vector<std::string>& s) {
  std::vector<std::string> q;
  for (const auto& x : s) q.push_back(Quote(x));
  return Array(q);
}
