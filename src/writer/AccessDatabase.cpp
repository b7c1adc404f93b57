/*
 * Owns one ODBC environment and connection with autocommit off. Open sets them up, Execute and
 * AccessRecordset run statements on the connection, and Commit or Close make the pending rows
 * permanent. A failed call is described by joining the driver's diagnostic records.
 */
#include "writer/AccessDatabase.h"

#include <vector>

AccessDatabase::~AccessDatabase() { Close(); }

std::string AccessDatabase::Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::string out;
  // Records are numbered from 1; the loop stops at the first number with no record, and each text
  // is cut to 1023 bytes.
  for (SQLSMALLINT i = 1;; ++i) {
    SQLCHAR state[6] = {}, text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT len = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &len))) break;
    if (!out.empty()) out += "; ";
    out += reinterpret_cast<char*>(text);
  }
  return out.empty() ? "the driver gave no reason" : out;
}

bool AccessDatabase::Open(const std::string& connection, std::string* error) {
  // Reopening releases any earlier connection first.
  Close();
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_env))) {
    if (error) *error = "the ODBC driver manager cannot be used";
    return false;
  }
  // The ODBC 3 version must be set on the environment before a connection handle can be allocated
  // from it.
  SQLSetEnvAttr(m_env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc);
  SQLCHAR out[1024];
  SQLSMALLINT outLen = 0;
  // The API takes a writable, zero-terminated buffer, so the string is copied.
  std::vector<SQLCHAR> in(connection.begin(), connection.end());
  in.push_back(0);
  SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr, in.data(), SQL_NTS, out, sizeof out, &outLen, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    // Diagnostics are read while the failed handle still exists.
    if (error) *error = Diagnostics(SQL_HANDLE_DBC, m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    m_dbc = SQL_NULL_HDBC;
    Close();
    return false;
  }
  SQLCHAR quote[8] = {};
  SQLSMALLINT qlen = 0;
  // A space means the driver does not quote identifiers; then, as with an empty answer, the double
  // quote stays.
  if (SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &qlen)) && quote[0] != ' ' && quote[0])
    m_quote = static_cast<char>(quote[0]);
  // Rows are committed in batches; a row the driver refuses does not undo the others.
  SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
  return true;
}

bool AccessDatabase::Execute(const std::string& sql, std::string* error) {
  if (!IsOpen()) {
    if (error) *error = "the Access destination is not open";
    return false;
  }
  SQLHSTMT st = SQL_NULL_HSTMT;
  SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &st);
  std::vector<SQLCHAR> text(sql.begin(), sql.end());
  text.push_back(0);
  SQLRETURN rc = SQLExecDirect(st, text.data(), SQL_NTS);
  // SQL_NO_DATA, as for a statement touching no rows, also counts as success.
  bool ok = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
  if (!ok && error) *error = Diagnostics(SQL_HANDLE_STMT, st);
  SQLFreeHandle(SQL_HANDLE_STMT, st);
  // Each statement is committed right away, failed or not.
  Commit();
  return ok;
}

void AccessDatabase::Commit() {
  if (IsOpen()) SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT);
}

void AccessDatabase::Close() {
  if (m_dbc != SQL_NULL_HDBC) {
    Commit();
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    m_dbc = SQL_NULL_HDBC;
  }
  if (m_env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, m_env);
  m_env = SQL_NULL_HENV;
}

std::string AccessDatabase::Quote(const std::string& identifier) const {
  std::string q(1, m_quote);
  for (char c : identifier) {
    // The quote character is doubled inside: with '"', a"b becomes "a""b".
    if (c == m_quote) q += m_quote;
    q += c;
  }
  return q + m_quote;
}
