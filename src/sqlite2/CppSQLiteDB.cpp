/*
 * Talks to an SQLite 2 database through a library loaded with dlopen on the first Open. Load
 * resolves every needed function before keeping the module, so either all pointers are set or the
 * module is released and an exception is thrown. Open closes any earlier handle first, and Execute
 * turns the library's error text into a message without throwing.
 */
#include "sqlite2/CppSQLiteDB.h"

#include <dlfcn.h>

CppSQLiteDB::~CppSQLiteDB() {
  Close();
  if (m_module) ::dlclose(m_module);
}

void CppSQLiteDB::Load() {
  // Once loaded, the module is kept until destruction, so SetLibrary after that has no effect.
  if (m_module) return;
  void* module = ::dlopen(m_libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = ::dlerror();
    throw CppSQLiteException(14, "cannot load the SQLite 2 library " + m_libraryPath + (why ? std::string(": ") + why : ""));
  }
  auto sym = [&](const char* name) {
    void* f = ::dlsym(module, name);
    if (!f) {
      ::dlclose(module);
      throw CppSQLiteException(14, "the SQLite 2 library " + m_libraryPath + " has no function " + name);
    }
    return f;
  };
  m_open = reinterpret_cast<OpenFn>(sym("sqlite_open"));
  m_exec = reinterpret_cast<ExecFn>(sym("sqlite_exec"));
  m_changes = reinterpret_cast<ChangesFn>(sym("sqlite_changes"));
  m_busy = reinterpret_cast<BusyFn>(sym("sqlite_busy_timeout"));
  m_close = reinterpret_cast<CloseFn>(sym("sqlite_close"));
  m_mprintf = reinterpret_cast<MprintfFn>(sym("sqlite_mprintf"));
  m_free = reinterpret_cast<FreeFn>(sym("sqlite_freemem"));
  m_module = module;
}

void CppSQLiteDB::Open(const std::string& path) {
  Load();
  Close();
  char* error = nullptr;
  m_handle = m_open(path.c_str(), 0, &error);
  std::string text = error ? error : "";
  // The error text is allocated by the library, so it is copied first and then released with the
  // library's own free function.
  if (error) m_free(error);
  if (!m_handle) throw CppSQLiteException(14, text);
  m_busy(m_handle, m_busyTimeout);
}

int CppSQLiteDB::Execute(const std::string& statement) {
  if (!m_handle) throw CppSQLiteException(1000, "Database not open");
  char* error = nullptr;
  int rc = m_exec(m_handle, statement.c_str(), nullptr, nullptr, &error);
  m_lastError = error ? error : "";
  if (error) m_free(error);
  if (rc == 0) return m_changes(m_handle);
  m_lastError = CppSQLiteException(rc, m_lastError).Message();
  return -1;
}

void CppSQLiteDB::Close() {
  if (m_handle && m_close) m_close(m_handle);
  m_handle = nullptr;
}
