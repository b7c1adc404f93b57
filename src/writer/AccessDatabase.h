// The Access destination: a database reached through ODBC (unixODBC), on which CREATE
// statements run, plus the recordset-style row writing of AccessRecordset. Any ODBC driver
// serves, an Access driver included where the user has one. Errors carry the driver's
// diagnostic text, which is what the log shows.
// Threads: the saving worker only.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>

class AccessDatabase {
 public:
  AccessDatabase() = default;
  AccessDatabase(const AccessDatabase&) = delete;
  AccessDatabase& operator=(const AccessDatabase&) = delete;
  ~AccessDatabase();

  // Connects with an ODBC connection string ("DRIVER=...;Database=..."); false with the reason.
  bool Open(const std::string& connection, std::string* error);
  bool IsOpen() const { return m_dbc != SQL_NULL_HDBC; }
  bool Execute(const std::string& sql, std::string* error);
  // Makes the rows written so far permanent.
  void Commit();
  void Close();
  // An identifier quoted the way the driver quotes them.
  std::string Quote(const std::string& identifier) const;
  SQLHDBC Handle() const { return m_dbc; }

  // The driver's diagnostic records of a failed call, joined.
  static std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle);

 private:
  SQLHENV m_env = SQL_NULL_HENV;
  SQLHDBC m_dbc = SQL_NULL_HDBC;
  char m_quote = '"';
};
