// The database selection step: finds where the database header sits in the chosen file, which
// generation wrote it, its text encoding and page size, and leaves the findings in the
// application's selection fields. Messages go to the front end as information boxes.
#pragma once

#include <cstdint>
#include <string>

#include "app/AppState.h"
#include "app/UiHost.h"

class Reader;

class DatabaseSelection {
 public:
  static constexpr const char* kSqlite3Magic = "SQLite format 3";
  static constexpr const char* kSqlite2Magic = "** This file contains an SQLite 2.1 database **";

  // 2 = SQLite 3, 1 = SQLite 2, 0 = not detected. Writes the 1-based header position.
  static int DetectVersion(const Reader& reader, uint64_t& headerOffset, UiHost& ui);
  // The browse steps after the file dialog: existence, reader, detection, header read.
  static void Browse(AppState& app, UiHost& ui, const std::string& path);
  // First position p <= lastStart where pattern matches, ignoring ASCII case; -1 when none.
  static int64_t FindHeader(const Reader& reader, const std::string& pattern, uint64_t lastStart);
};
