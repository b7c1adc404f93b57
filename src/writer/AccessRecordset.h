// Row writing into one table of the Access destination, in the shape the export expects of a
// recordset: Open on the table, AddNew, set fields by name from text or bytes (or to null),
// Update. Update inserts the fields set, every value bound as a parameter, so texts reach the
// table unchanged. A field that cannot be set, or an Update the driver refuses, returns false
// with the driver's text in Error().
#pragma once

#include <string>
#include <vector>

#include "writer/AccessDatabase.h"

class AccessRecordset {
 public:
  explicit AccessRecordset(AccessDatabase& db) : m_db(db) {}
  AccessRecordset(const AccessRecordset&) = delete;
  AccessRecordset& operator=(const AccessRecordset&) = delete;
  ~AccessRecordset() { Close(); }

  // Opens on the table and learns its field names.
  bool Open(const std::string& table);
  bool IsOpen() const { return m_open; }
  void AddNew();
  bool SetFieldText(const std::string& field, const std::string& utf8);
  bool SetFieldBytes(const std::string& field, const void* data, size_t size);
  bool SetFieldNull(const std::string& field);
  bool Update();
  void Close();
  const std::string& Error() const { return m_error; }

 private:
  struct Value {
    int column = -1;
    bool null = false, binary = false;
    std::string bytes;
  };
  Value* Field(const std::string& name);

  AccessDatabase& m_db;
  bool m_open = false;
  std::string m_table;
  std::vector<std::string> m_columns;
  std::vector<Value> m_values;
  std::string m_error;
  SQLHSTMT m_insert = SQL_NULL_HSTMT;
  std::string m_insertSql;
  uint64_t m_pending = 0;
};
