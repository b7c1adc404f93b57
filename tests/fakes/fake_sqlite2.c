#define _GNU_SOURCE
/* A stand-in for the SQLite 2 library, for tests only: it exports the seven functions the
   wrapper loads and records every call in the file named by FAKE_SQLITE2_LOG. A statement that
   contains the text in FAKE_SQLITE2_FAIL fails with an error text; opening a path that contains
   "unopenable" fails. Built without sqlite_changes when OMIT_CHANGES is defined. */
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void record(const char* what, const char* text) {
  const char* path = getenv("FAKE_SQLITE2_LOG");
  if (!path) return;
  FILE* f = fopen(path, "a");
  if (!f) return;
  fprintf(f, "%s %s\n", what, text ? text : "");
  fclose(f);
}

static char* dup(const char* s) {
  char* p = malloc(strlen(s) + 1);
  strcpy(p, s);
  return p;
}

static int handle;

void* sqlite_open(const char* path, int mode, char** err) {
  (void)mode;
  record("open", path);
  if (strstr(path, "unopenable")) {
    *err = dup("unable to open database file");
    return NULL;
  }
  return &handle;
}

int sqlite_exec(void* db, const char* sql, void* cb, void* arg, char** err) {
  (void)db, (void)cb, (void)arg;
  record("exec", sql);
  const char* fail = getenv("FAKE_SQLITE2_FAIL");
  if (fail && *fail && strstr(sql, fail)) {
    *err = dup("near \"x\": syntax error");
    return 1;
  }
  return 0;
}

#ifndef OMIT_CHANGES
int sqlite_changes(void* db) {
  (void)db;
  return 1;
}
#endif

void sqlite_busy_timeout(void* db, int ms) {
  (void)db;
  char buf[32];
  snprintf(buf, sizeof buf, "%d", ms);
  record("busy", buf);
}

void sqlite_close(void* db) {
  (void)db;
  record("close", "");
}

char* sqlite_mprintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  char* out = NULL;
  if (vasprintf(&out, fmt, ap) < 0) out = NULL;
  va_end(ap);
  return out;
}

void sqlite_freemem(void* p) { free(p); }
