/*
 * Implements the test fixtures: throwaway folders, databases built and queried through the sqlite3
 * library, whole-file byte edits, and a Session that drives selection, scanning, preview and save
 * through the frame model. Each byte helper reads the whole file, edits the copy in memory and
 * writes it all back. Session's constructor runs detection, then the optional tweak, then the
 * scan, waiting for the worker so later calls see a finished state.
 */
#include "support/TestDb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/DatabaseSelection.h"
#include "engine/TextCodec.h"

namespace testing_support {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "lazulite-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so the template's own buffer is passed and
  // holds the made path on success.
  char* made = ::mkdtemp(tmpl.data());
  if (made == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = made;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(m_path, ec);
}

void MakeDb(const std::string& path, const std::string& sql) {
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // The message is copied before sqlite3_free releases it.
  std::string msg = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  // An ASSERT in a void helper returns only from this helper; the calling test keeps running with
  // whatever file exists.
  ASSERT_EQ(rc, SQLITE_OK) << msg;
}

std::vector<std::vector<std::string>> Query(const std::string& path, const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // The library can hand back a handle even when opening fails, so it is closed on this path
    // too.
    sqlite3_close(db);
    ADD_FAILURE() << "cannot open " << path;
    return rows;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
    sqlite3_close(db);
    return rows;
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      // column_text comes before column_bytes so the byte count matches the text form; a SQL NULL
      // gives a null pointer and is recorded as "NULL".
      const unsigned char* t = sqlite3_column_text(st, i);
      row.push_back(t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, i)) : "NULL");
    }
    rows.push_back(row);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Overwrite(const std::string& path, uint64_t offset, const std::vector<uint8_t>& bytes) {
  auto data = ReadFile(path);
  // The patch must lie wholly inside the existing bytes; the file is never grown.
  ASSERT_LE(offset + bytes.size(), data.size());
  std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
  WriteFile(path, data);
}

void Truncate(const std::string& path, uint64_t size) { std::filesystem::resize_file(path, size); }

void ZeroPage(const std::string& path, uint32_t pageSize, uint32_t pageNumber) {
  // Page numbers are 1-based, so page n starts at (n - 1) * pageSize.
  Overwrite(path, uint64_t{pageNumber - 1} * pageSize, std::vector<uint8_t>(pageSize, 0));
}

void PrependJunk(const std::string& path, size_t bytes) {
  auto data = ReadFile(path);
  std::vector<uint8_t> junk(bytes);
  // A fixed seed gives the same junk bytes on every run.
  std::mt19937 rng(20050101);
  for (auto& b : junk) b = static_cast<uint8_t>(rng());
  junk.insert(junk.end(), data.begin(), data.end());
  WriteFile(path, junk);
}

uint32_t PageSizeOf(const std::string& path) {
  auto rows = Query(path, "PRAGMA page_size");
  return rows.empty() ? 0 : static_cast<uint32_t>(std::stoul(rows[0][0]));
}

uint32_t RootPage(const std::string& path, const std::string& name) {
  auto rows = Query(path, "SELECT rootpage FROM sqlite_master WHERE name='" + name + "'");
  // Returns 0 when no schema row has that name.
  return rows.empty() ? 0 : static_cast<uint32_t>(std::stoul(rows[0][0]));
}

Session::Session(const std::string& path, std::function<void(AppState&)> tweak) {
  // Detection fills app before the tweak runs, so a tweak overrides whatever detection chose.
  DatabaseSelection::Browse(app, ui, path);
  if (tweak) tweak(app);
  frame.Open();
  // Open hands the scan to a worker; waiting here makes the tree and engine complete before the
  // test reads them.
  frame.WaitForWorker();
}

TreeItem Session::Find(const std::string& name) {
  ObjectTree& tree = frame.Tree();
  // Only the groups under the first top-level item are searched, and the first item whose trimmed
  // text matches is returned.
  for (TreeItem group : tree.Children(tree.FirstChild(kNoItem)))
    for (TreeItem item : tree.Children(group))
      if (text::Trim(tree.Text(item)) == name) return item;
  return kNoItem;
}

bool Session::Logged(const std::string& line) {
  for (const auto& l : frame.LogList())
    if (l == line) return true;
  return false;
}

std::vector<std::string> Session::Names(TreeItem group) {
  std::vector<std::string> names;
  for (TreeItem item : frame.Tree().Children(group)) names.push_back(frame.Tree().Text(item));
  return names;
}

std::vector<std::vector<std::string>> Session::Preview(const std::string& name) {
  TreeItem item = Find(name);
  EXPECT_NE(item, kNoItem) << name;
  if (item == kNoItem) return {};
  // Clicking starts the preview on the worker, so the grid is read only after waiting for it.
  frame.ClickItem(item);
  frame.WaitForWorker();
  return frame.Grid().Rows(0, frame.Grid().RowCount());
}

void Session::SaveAll(const std::string& output) {
  frame.State().m_outputPath = output;
  // The first top-level item is checked before saving to the path just set.
  frame.Tree().SetChecked(frame.Tree().FirstChild(kNoItem), true);
  frame.Save();
  frame.WaitForWorker();
}

}  // namespace testing_support
