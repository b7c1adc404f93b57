// The one exception type of the program: raised inside the SQLite 2 wrapper when its database
// cannot be opened or used. Its message is "NAME[code]: text".
#pragma once

#include <string>

class CppSQLiteException {
 public:
  CppSQLiteException(int code, const std::string& text);
  virtual ~CppSQLiteException() = default;
  int Code() const { return m_code; }
  const std::string& Message() const { return m_message; }

 private:
  int m_code;
  std::string m_message;
};

// The name of an SQLite 2 result code, or of the wrapper's own code 1000.
const char* ErrorCodeName(int code);
