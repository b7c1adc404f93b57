/*
 * Acts as a recordset on one table. Open reads the table's column names, AddNew and the SetField
 * calls collect a row's values, and Update inserts them through a prepared INSERT that is kept
 * while the same columns are set in the same order. Successful inserts are committed every
 * kCommitEvery rows, and Close commits the rest.
 */
#include "writer/AccessRecordset.h"

#include <strings.h>

namespace {
constexpr uint64_t kCommitEvery = 10000;
}

bool AccessRecordset::Open(const std::string& table) {
  Close();
  m_table = table;
  SQLHSTMT st = SQL_NULL_HSTMT;
  if (!m_db.IsOpen() || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_db.Handle(), &st))) {
    m_error = "the Access destination is not open";
    return false;
  }
  // The false condition returns no rows but still describes every column.
  std::string sql = "SELECT * FROM " + m_db.Quote(table) + " WHERE 1=0";
  std::vector<SQLCHAR> text(sql.begin(), sql.end());
  text.push_back(0);
  if (!SQL_SUCCEEDED(SQLExecDirect(st, text.data(), SQL_NTS))) {
    m_error = AccessDatabase::Diagnostics(SQL_HANDLE_STMT, st);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return false;
  }
  SQLSMALLINT count = 0;
  SQLNumResultCols(st, &count);
  for (SQLSMALLINT i = 1; i <= count; ++i) {
    SQLCHAR name[256] = {};
    SQLSMALLINT len = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    // Names longer than 255 bytes are cut.
    SQLDescribeCol(st, i, name, sizeof name, &len, &type, &size, &digits, &nullable);
    m_columns.emplace_back(reinterpret_cast<char*>(name));
  }
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  m_open = true;
  return true;
}

void AccessRecordset::AddNew() { m_values.clear(); }

AccessRecordset::Value* AccessRecordset::Field(const std::string& name) {
  for (size_t i = 0; i < m_columns.size(); ++i) {
    // Names match without regard to case; the table's own spelling is what goes into the SQL.
    if (strcasecmp(m_columns[i].c_str(), name.c_str()) != 0) continue;
    // Setting a field twice in one record reuses its slot, so the last value wins.
    for (Value& v : m_values)
      if (v.column == static_cast<int>(i)) return &v;
    m_values.push_back(Value{static_cast<int>(i), false, false, std::string()});
    return &m_values.back();
  }
  // An unknown field sets this error and returns null, and the SetField call reports false.
  m_error = "Item not found in this collection: field " + name + " is not in table " + m_table;
  return nullptr;
}

bool AccessRecordset::SetFieldText(const std::string& field, const std::string& utf8) {
  Value* v = Field(field);
  if (!v) return false;
  *v = Value{v->column, false, false, utf8};
  return true;
}

bool AccessRecordset::SetFieldBytes(const std::string& field, const void* data, size_t size) {
  Value* v = Field(field);
  if (!v) return false;
  *v = Value{v->column, false, true, std::string(static_cast<const char*>(data), size)};
  return true;
}

bool AccessRecordset::SetFieldNull(const std::string& field) {
  Value* v = Field(field);
  if (!v) return false;
  *v = Value{v->column, true, false, std::string()};
  return true;
}

bool AccessRecordset::Update() {
  if (!m_open) return false;
  std::string names, marks;
  for (const Value& v : m_values) {
    // Columns appear in the order they were first set in this record, not in table order.
    names += (names.empty() ? "" : ", ") + m_db.Quote(m_columns[static_cast<size_t>(v.column)]);
    marks += marks.empty() ? "?" : ", ?";
  }
  // A record with no field set is inserted with the table's default values.
  std::string sql = m_values.empty() ? "INSERT INTO " + m_db.Quote(m_table) + " DEFAULT VALUES"
                                     : "INSERT INTO " + m_db.Quote(m_table) + " (" + names + ") VALUES (" + marks + ")";
  // Identical SQL text keeps the prepared statement, so rows that set the same fields in the same
  // order are prepared once.
  if (sql != m_insertSql) {
    if (m_insert != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, m_insert);
    m_insert = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, m_db.Handle(), &m_insert);
    std::vector<SQLCHAR> text(sql.begin(), sql.end());
    text.push_back(0);
    if (!SQL_SUCCEEDED(SQLPrepare(m_insert, text.data(), SQL_NTS))) {
      m_error = AccessDatabase::Diagnostics(SQL_HANDLE_STMT, m_insert);
      SQLFreeHandle(SQL_HANDLE_STMT, m_insert);
      m_insert = SQL_NULL_HSTMT;
      m_insertSql.clear();
      return false;
    }
    m_insertSql = sql;
  }
  // The lengths and the values' bytes are bound by address and must stay unchanged until
  // SQLExecute returns.
  std::vector<SQLLEN> lengths(m_values.size());
  for (size_t i = 0; i < m_values.size(); ++i) {
    Value& v = m_values[i];
    // A null value sends SQL_NULL_DATA; any other sends its byte count, so texts need no
    // terminator.
    lengths[i] = v.null ? SQL_NULL_DATA : static_cast<SQLLEN>(v.bytes.size());
    SQLSMALLINT ctype = v.binary ? SQL_C_BINARY : SQL_C_CHAR;
    SQLSMALLINT stype = v.binary ? SQL_LONGVARBINARY : SQL_LONGVARCHAR;
    // The column size is kept at least 1, so an empty value still has a positive size.
    SQLBindParameter(m_insert, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, ctype, stype,
                     std::max<SQLULEN>(v.bytes.size(), 1), 0, v.bytes.data(), static_cast<SQLLEN>(v.bytes.size()), &lengths[i]);
  }
  SQLRETURN rc = SQLExecute(m_insert);
  // Bindings are dropped after each row because they point into this record's values.
  SQLFreeStmt(m_insert, SQL_RESET_PARAMS);
  if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
    m_error = AccessDatabase::Diagnostics(SQL_HANDLE_STMT, m_insert);
    return false;
  }
  // Only successful inserts count: the 10000th commits and restarts the count.
  if (++m_pending >= kCommitEvery) {
    m_db.Commit();
    m_pending = 0;
  }
  return true;
}

void AccessRecordset::Close() {
  if (m_insert != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, m_insert);
  m_insert = SQL_NULL_HSTMT;
  m_insertSql.clear();
  // Pending rows are committed only if a table was open.
  if (m_open) m_db.Commit();
  m_open = false;
  m_pending = 0;
  m_columns.clear();
  m_values.clear();
}
