/*
 * Writes the rebuilt SQLite file through one connection whose authorizer decides by m_mode. Own
 * passes the class's own statements, Schema passes only the CREATE named by m_expectedAction in
 * main, and Rows passes reads and writes into main. Each internal statement therefore switches to
 * Own and then restores the previous mode. Calls go Open, then ExecuteSchema for each stored
 * object, then per table BeginTable, InsertRow for each row and EndTable, with a commit every
 * kBatchRows rows along the way.
 */
#include "writer/RebuiltDatabase.h"

#include <cstring>

namespace {

// What may follow the one statement: blanks, semicolons and comments.
bool OnlyTrivia(const char* p) {
  while (*p) {
    // Byte values 8 through 13 count as blanks alongside the space.
    if (*p == ';' || *p == ' ' || (*p >= 8 && *p <= 13)) {
      ++p;
    } else if (p[0] == '-' && p[1] == '-') {
      while (*p && *p != '\n') ++p;
    } else if (p[0] == '/' && p[1] == '*') {
      const char* end = std::strstr(p + 2, "*/");
      if (!end) return true;  // an unterminated comment runs to the end
      p = end + 2;
    } else {
      return false;
    }
  }
  return true;
}

bool IsMain(const char* db) { return db == nullptr || std::strcmp(db, "main") == 0; }

}  // namespace

RebuiltDatabase::~RebuiltDatabase() { Close(); }

int RebuiltDatabase::Authorize(void* self, int action, const char* a1, const char* a2, const char* db, const char*) {
  auto* me = static_cast<RebuiltDatabase*>(self);
  if (me->m_mode == Mode::Own) return SQLITE_OK;
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    case SQLITE_FUNCTION:
      // For a function call a2 holds the function's name; only load_extension is refused, compared
      // without regard to case.
      return (a2 && sqlite3_stricmp(a2, "load_extension") == 0) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_REINDEX:  // CREATE INDEX fills the new index
      // Rows go into main tables; a CREATE writes the schema table; a trigger body names tables.
      return IsMain(db) ? SQLITE_OK : SQLITE_DENY;
    // 17 is the length of the sqlite_autoindex_ prefix; outside a CREATE TABLE the case falls
    // through, and an index then passes only when an index was expected.
    case SQLITE_CREATE_INDEX:
      // A table's UNIQUE and PRIMARY KEY constraints create their own automatic indexes.
      if (me->m_mode == Mode::Schema && me->m_expectedAction == SQLITE_CREATE_TABLE && IsMain(db) && a1 &&
          sqlite3_strnicmp(a1, "sqlite_autoindex_", 17) == 0)
        return SQLITE_OK;
      [[fallthrough]];
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_VIEW:
    case SQLITE_CREATE_TRIGGER:
      // Example: a CREATE TABLE passed as SchemaKind::Index meets an expected CREATE_INDEX, so it
      // is denied and fails in prepare; in Rows mode every CREATE is denied.
      return (me->m_mode == Mode::Schema && action == me->m_expectedAction && IsMain(db)) ? SQLITE_OK : SQLITE_DENY;
    default:
      return SQLITE_DENY;
  }
}

bool RebuiltDatabase::Open(const std::string& path, bool utf16, std::string* error) {
  Close();
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The handle is taken over before rc is checked, so a connection opened with an error is still
  // closed by the reset below after its message is read.
  m_db.reset(raw);
  if (rc != SQLITE_OK) {
    if (error) *error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    m_db.reset();
    return false;
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  m_textUtf16 = utf16;
  m_mode = Mode::Own;
  if ((utf16 && !Exec("PRAGMA encoding='UTF-16le'", error)) || !Exec("PRAGMA ignore_check_constraints=ON", error) ||
      !Exec("PRAGMA foreign_keys=OFF", error)) {
    m_db.reset();
    return false;
  }
  sqlite3_set_authorizer(raw, &RebuiltDatabase::Authorize, this);
  m_mode = Mode::Schema;
  return true;
}

void RebuiltDatabase::Close() {
  if (!m_db) return;
  EndTable();
  m_insert.reset();
  m_db.reset();
}

bool RebuiltDatabase::Exec(const char* sql, std::string* error) {
  char* msg = nullptr;
  // sqlite3_exec runs every statement in the text; every caller in this file passes only fixed
  // texts.
  int rc = sqlite3_exec(m_db.get(), sql, nullptr, nullptr, &msg);
  if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errstr(rc);
  sqlite3_free(msg);
  return rc == SQLITE_OK;
}

bool RebuiltDatabase::ExecuteSchema(const std::string& sql, SchemaKind kind, std::string* error) {
  if (!m_db) {
    if (error) *error = "the rebuilt database is not open";
    return false;
  }
  static const int kActions[] = {SQLITE_CREATE_TABLE, SQLITE_CREATE_INDEX, SQLITE_CREATE_VIEW, SQLITE_CREATE_TRIGGER};
  m_mode = Mode::Schema;
  // kActions follows SchemaKind's order, because the enum value indexes it.
  m_expectedAction = kActions[static_cast<int>(kind)];
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  // The length counts the terminating NUL, so tail points into sql's buffer and can be scanned as
  // a C string. The authorizer runs during prepare, so a refused CREATE fails here with the
  // refusal text.
  int rc = sqlite3_prepare_v2(m_db.get(), sql.c_str(), static_cast<int>(sql.size() + 1), &raw, &tail);
  SqliteStmt stmt(raw);
  if (rc != SQLITE_OK) {
    if (error) *error = sqlite3_errmsg(m_db.get());
    return false;
  }
  // Text holding only blanks or comments prepares without error but yields no statement.
  if (!stmt) {
    if (error) *error = "the stored statement is empty";
    return false;
  }
  // Example: CREATE TABLE t(a); -- x passes, while CREATE TABLE t(a); DROP TABLE u is refused
  // before anything is stepped, so no part of it runs.
  if (tail && !OnlyTrivia(tail)) {
    if (error) *error = "the stored statement carries further statements, which were not run";
    return false;
  }
  rc = sqlite3_step(stmt.get());
  if (rc != SQLITE_DONE) {
    if (error) *error = sqlite3_errmsg(m_db.get());
    return false;
  }
  return true;
}

bool RebuiltDatabase::PrepareSequenceTable() {
  if (!m_db) return false;
  Mode saved = m_mode;
  m_mode = Mode::Own;
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v2(m_db.get(), "SELECT 1 FROM sqlite_master WHERE type='table' AND name='sqlite_sequence'", -1, &raw, nullptr);
  SqliteStmt stmt(raw);
  bool exists = stmt && sqlite3_step(stmt.get()) == SQLITE_ROW;
  // The counters are emptied so that the recovered sqlite_sequence rows, copied later, are the
  // only ones.
  if (exists) Exec("DELETE FROM sqlite_sequence", nullptr);
  m_mode = saved;
  return exists;
}

bool RebuiltDatabase::BeginTable(const std::string& quotedName, int columnCount, std::string* error) {
  // Commits what the previous table left; the resets below make the row counts and the first error
  // per table.
  EndTable();
  m_inserted = m_failed = m_batch = 0;
  m_firstRowError.clear();
  m_columnCount = columnCount;
  std::string sql = "INSERT INTO " + quotedName + " VALUES(";
  // Example: columnCount 3 gives VALUES(?,?,?); quotedName is spliced in as given.
  for (int i = 0; i < columnCount; ++i) sql += i ? ",?" : "?";
  sql += ")";
  m_mode = Mode::Rows;
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(m_db.get(), sql.c_str(), -1, &raw, nullptr);
  m_insert.reset(raw);
  if (rc != SQLITE_OK) {
    if (error) *error = sqlite3_errmsg(m_db.get());
    // The prepare error is kept as the first row error, and each later InsertRow for this table
    // counts a failure.
    m_firstRowError = sqlite3_errmsg(m_db.get());
    m_insert.reset();
    return false;
  }
  m_mode = Mode::Own;
  // BEGIN needs Own mode because transaction control is denied otherwise; if it fails, each row
  // commits on its own.
  m_inTransaction = Exec("BEGIN", nullptr);
  m_mode = Mode::Rows;
  return true;
}

bool RebuiltDatabase::InsertRow(std::span<const RowValue> values) {
  if (!m_insert) {
    ++m_failed;
    return false;
  }
  sqlite3_stmt* s = m_insert.get();
  for (int i = 0; i < m_columnCount; ++i) {
    int p = i + 1;
    // Missing trailing values become NULL; values past columnCount are ignored.
    if (static_cast<size_t>(i) >= values.size()) {
      sqlite3_bind_null(s, p);
      continue;
    }
    const RowValue& v = values[i];
    switch (v.kind) {
      case ValueKind::Null: sqlite3_bind_null(s, p); break;
      case ValueKind::Integer: sqlite3_bind_int64(s, p, v.integer); break;
      case ValueKind::Real: sqlite3_bind_double(s, p, v.real); break;
      case ValueKind::Text:
        // SQLITE_STATIC makes no copy, so v.data must stay valid through the step below. A null
        // pointer is replaced by an empty literal, so an empty text or blob is not stored as NULL.
        sqlite3_bind_text64(s, p, reinterpret_cast<const char*>(v.data ? v.data : reinterpret_cast<const uint8_t*>("")),
                            v.size, SQLITE_STATIC, m_textUtf16 ? SQLITE_UTF16LE : SQLITE_UTF8);
        break;
      case ValueKind::Blob:
        sqlite3_bind_blob64(s, p, v.data ? v.data : reinterpret_cast<const uint8_t*>(""), v.size, SQLITE_STATIC);
        break;
    }
  }
  int rc = sqlite3_step(s);
  bool ok = rc == SQLITE_DONE;
  if (!ok) {
    ++m_failed;
    if (m_firstRowError.empty()) m_firstRowError = sqlite3_errmsg(m_db.get());
  } else {
    ++m_inserted;
  }
  sqlite3_reset(s);
  // A disk-full or I/O error can roll the transaction back; carry on in a new one.
  if (m_inTransaction && sqlite3_get_autocommit(m_db.get())) {
    m_mode = Mode::Own;
    m_inTransaction = Exec("BEGIN", nullptr);
    m_mode = Mode::Rows;
  }
  // Example: the 100000th row of a table commits rows 1 to 100000 and opens a new transaction for
  // the next batch.
  if (++m_batch >= kBatchRows) {
    m_batch = 0;
    Commit();
    m_mode = Mode::Own;
    m_inTransaction = Exec("BEGIN", nullptr);
    m_mode = Mode::Rows;
  }
  return ok;
}

void RebuiltDatabase::Commit() {
  if (!m_inTransaction || !m_db) return;
  Mode saved = m_mode;
  m_mode = Mode::Own;
  // The result of COMMIT is not checked; the flag is cleared either way.
  Exec("COMMIT", nullptr);
  m_mode = saved;
  m_inTransaction = false;
}

void RebuiltDatabase::EndTable() {
  Commit();
  m_insert.reset();
  m_mode = Mode::Schema;
}
