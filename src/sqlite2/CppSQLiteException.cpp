/*
 * Builds the exception message from a result code's name, the code and the text, and maps codes to
 * names.
 */
#include "sqlite2/CppSQLiteException.h"

CppSQLiteException::CppSQLiteException(int code, const std::string& text)
    : m_code(code), m_message(std::string(ErrorCodeName(code)) + "[" + std::to_string(code) + "]: " + text) {}

const char* ErrorCodeName(int code) {
  static const char* const kNames[] = {
      "SQLITE_OK",       "SQLITE_ERROR",  "SQLITE_INTERNAL", "SQLITE_PERM",     "SQLITE_ABORT",    "SQLITE_BUSY",
      "SQLITE_LOCKED",   "SQLITE_NOMEM",  "SQLITE_READONLY", "SQLITE_INTERRUPT", "SQLITE_IOERR",   "SQLITE_CORRUPT",
      "SQLITE_NOTFOUND", "SQLITE_FULL",   "SQLITE_CANTOPEN", "SQLITE_PROTOCOL", "SQLITE_EMPTY",    "SQLITE_SCHEMA",
      "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT", "SQLITE_MISMATCH", "SQLITE_MISUSE", "SQLITE_NOLFS",  "SQLITE_AUTH",
      "SQLITE_FORMAT",   "SQLITE_RANGE"};
  // The table holds codes 0 to 25 in order, so the code indexes it directly; for example, 14 gives
  // the message "SQLITE_CANTOPEN[14]: text".
  if (code >= 0 && code <= 25) return kNames[code];
  if (code == 100) return "SQLITE_ROW";
  if (code == 101) return "SQLITE_DONE";
  if (code == 1000) return "CPPSQLITE_ERROR";
  return "UNKNOWN_ERROR";
}
