// A minimal JSON writer for the command line's reports. Strings are written as valid UTF-8
// whatever bytes the damaged file held (invalid sequences become U+FFFD).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Json {
 public:
  static std::string Quote(const std::string& s);
  static std::string Array(const std::vector<std::string>& items);  // items already JSON
  static std::string Strings(const std::vector<std::string>& s);
};
