#pragma once

#include <string>

// Folder of the damaged file + "Repaired_" + its name: /data/shop.db gives /data/Repaired_shop.db.
inline std::string MakeRepairedPath(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "Repaired_" + name;
}
