// The rebuilt database: one connection for a whole save. Stored CREATE statements come from a
// damaged, possibly hostile file, so each runs as exactly one statement of the expected kind under
// an authorizer that allows creating that object and nothing outside it (no ATTACH, PRAGMA,
// DETACH, other schemas or extensions), with the connection in defensive mode. Rows go through
// one prepared INSERT per table with every value bound in its own type, committed in batches, so
// a Stop or a crash keeps everything up to the last batch and never leaves an invalid file.
//
// Threads: used by the saving worker only.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/RowSink.h"
#include "writer/SqliteHandle.h"

enum class SchemaKind { Table, Index, View, Trigger };

class RebuiltDatabase : public RowSink {
 public:
  static constexpr uint64_t kBatchRows = 100000;

  ~RebuiltDatabase() override;
  // Creates or opens the output. utf16 makes a new database store its text as UTF-16le, as the
  // source did. CHECK constraints are ignored while rows are copied: the source held those rows.
  bool Open(const std::string& path, bool utf16, std::string* error);
  bool IsOpen() const { return m_db != nullptr; }
  void Close();

  // Runs one stored statement; false with the library's (or the refusal's) text in *error.
  bool ExecuteSchema(const std::string& sql, SchemaKind kind, std::string* error);

  // The AUTOINCREMENT counters table exists once the first AUTOINCREMENT table was created; its
  // recovered rows replace the counters that the copied rows set.
  bool PrepareSequenceTable();

  // Prepares the INSERT for a table and opens a transaction for its rows.
  bool BeginTable(const std::string& quotedName, int columnCount, std::string* error);
  bool InsertRow(std::span<const RowValue> values) override;
  // Commits the table's last batch.
  void EndTable();

  uint64_t RowsInserted() const { return m_inserted; }
  uint64_t RowsFailed() const { return m_failed; }
  const std::string& FirstRowError() const { return m_firstRowError; }

 private:
  enum class Mode { Own, Schema, Rows };
  static int Authorize(void* self, int action, const char* a1, const char* a2, const char* db, const char* trigger);
  bool Exec(const char* sql, std::string* error);
  void Commit();

  SqliteDb m_db;
  SqliteStmt m_insert;
  Mode m_mode = Mode::Own;
  int m_expectedAction = 0;
  bool m_inTransaction = false;
  bool m_textUtf16 = false;
  int m_columnCount = 0;
  uint64_t m_inserted = 0;
  uint64_t m_failed = 0;
  uint64_t m_batch = 0;
  std::string m_firstRowError;
};
