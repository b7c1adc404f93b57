// Test fixtures: SQLite 3 databases built with the sqlite3 library in a temporary folder, small
// byte-level damage helpers, and a recording front end for the frame model.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/AppState.h"
#include "app/MainFrameModel.h"
#include "app/UiHost.h"

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string Path(const std::string& name) const { return m_path + "/" + name; }
  const std::string& Root() const { return m_path; }

 private:
  std::string m_path;
};

// Creates path and runs the statements (pragmas first, e.g. page_size, encoding).
void MakeDb(const std::string& path, const std::string& sql);
// Runs a query on a database through the library and returns each row as texts ("NULL" for null).
std::vector<std::vector<std::string>> Query(const std::string& path, const std::string& sql);

std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
void Overwrite(const std::string& path, uint64_t offset, const std::vector<uint8_t>& bytes);
void Truncate(const std::string& path, uint64_t size);
void ZeroPage(const std::string& path, uint32_t pageSize, uint32_t pageNumber);
void PrependJunk(const std::string& path, size_t bytes);
uint32_t PageSizeOf(const std::string& path);
// Root page of a table or index as the library reports it.
uint32_t RootPage(const std::string& path, const std::string& name);

struct RecordingHost : UiHost {
  struct Box {
    std::string text, caption;
    MessageKind kind;
  };
  std::vector<Box> boxes;
  bool answer = true;
  int questions = 0;
  void ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) override {
    boxes.push_back({text, caption, kind});
  }
  bool AskYesNo(const std::string&, const std::string&) override {
    ++questions;
    return answer;
  }
  // Stops the running save or preview once the progress position reaches this value.
  std::function<void(uint64_t)> onProgress;
  void ProgressPos(uint64_t pos) override {
    if (onProgress) onProgress(pos);
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& b : boxes) t.push_back(b.text);
    return t;
  }
  bool Saw(const std::string& text) const {
    for (const auto& b : boxes)
      if (b.text == text) return true;
    return false;
  }
};

// Detection, scan, and helpers to preview and save, all through the frame model.
struct Session {
  AppState app;
  RecordingHost ui;
  MainFrameModel frame{app, ui};

  explicit Session(const std::string& path, std::function<void(AppState&)> tweak = {});
  // The object item whose text, blanks trimmed, is name (any group); 0 when none.
  TreeItem Find(const std::string& name);
  std::vector<std::string> Names(TreeItem group);
  // Previews an object and returns the grid rows.
  std::vector<std::vector<std::string>> Preview(const std::string& name);
  std::vector<std::string> Log() { return frame.LogList(); }
  bool Logged(const std::string& line);
  sqlite_base& Engine() { return *frame.Engine(); }
  // Checks everything (or nothing) and saves; returns the log lines the save added.
  void SaveAll(const std::string& output = "");
};

}  // namespace testing_support
