// Text conversions of the core. Interface and log texts are UTF-8 std::string; texts that a
// UTF-16 database stores stay std::u16string. Invalid input turns into U+FFFD, never a crash or
// a read past the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// UTF-16 little-endian bytes (any alignment, odd trailing byte dropped) to UTF-8.
std::string Utf16LeBytesToUtf8(const uint8_t* data, size_t size);
// Windows-1252, the "ANSI code page" of the original platform, to UTF-8.
std::string Cp1252ToUtf8(std::string_view s);
// How a UTF-8 record text is shown: valid multi-byte UTF-8 is kept (invalid sequences become
// U+FFFD); text that would decode to as many characters as it has bytes (plain ASCII, or bytes
// that are no UTF-8 at all) is read as Windows-1252.
std::string DecodeUtf8(std::string_view bytes);
bool IsAscii(std::string_view s);

// ASCII-only case folding; the engines compare SQL keywords, never user text.
inline char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }
std::string ToUpperAscii(std::string s);
// Appends s with every single quote doubled, as an SQL text literal holds it.
void AppendDoubledQuotes(std::string& out, std::string_view s);
std::string Trim(std::string_view s);

}  // namespace text
