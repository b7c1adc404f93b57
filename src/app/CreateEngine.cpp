/*
 * Maps a generation number to its engine: 2 builds sqlite_ver3, 1 builds sqlite_ver2, anything
 * else null.
 */
#include "app/CreateEngine.h"

#include "sqlite2/sqlite_ver2.h"
#include "sqlite3/sqlite_ver3.h"

std::unique_ptr<sqlite_base> CreateEngine(int version) {
  if (version == 2) return std::make_unique<sqlite_ver3>();
  if (version == 1) return std::make_unique<sqlite_ver2>();
  return nullptr;
}
