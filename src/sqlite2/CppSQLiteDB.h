// A connection to an SQLite 2 database through the SQLite 2 library, which is loaded at run time
// from a module file (no SQLite 2 library is linked in). Open raises CppSQLiteException with code
// 14 when the module, one of its functions, or the database cannot be had; Execute raises code
// 1000 on a closed connection and returns -1 on an SQL error, keeping the library's text.
// Threads: one thread at a time.
#pragma once

#include <string>

#include "sqlite2/CppSQLiteException.h"

class CppSQLiteDB {
 public:
  CppSQLiteDB() = default;
  CppSQLiteDB(const CppSQLiteDB&) = delete;
  CppSQLiteDB& operator=(const CppSQLiteDB&) = delete;
  virtual ~CppSQLiteDB();

  void SetLibrary(const std::string& path) { m_libraryPath = path; }
  void Open(const std::string& path);
  // Rows changed, or -1 on an SQL error (LastError() then holds the library's text).
  int Execute(const std::string& statement);
  void Close();
  bool IsOpen() const { return m_handle != nullptr; }
  const std::string& LastError() const { return m_lastError; }

  int m_busyTimeout = 60000;

 private:
  void Load();
  using OpenFn = void* (*)(const char*, int, char**);
  using ExecFn = int (*)(void*, const char*, void*, void*, char**);
  using ChangesFn = int (*)(void*);
  using BusyFn = void (*)(void*, int);
  using CloseFn = void (*)(void*);
  using MprintfFn = char* (*)(const char*, ...);
  using FreeFn = void (*)(void*);

  std::string m_libraryPath = "libsqlite.so.0";
  void* m_module = nullptr;
  void* m_handle = nullptr;
  OpenFn m_open = nullptr;
  ExecFn m_exec = nullptr;
  ChangesFn m_changes = nullptr;
  BusyFn m_busy = nullptr;
  CloseFn m_close = nullptr;
  MprintfFn m_mprintf = nullptr;
  FreeFn m_free = nullptr;
  std::string m_lastError;
};
