// Shared pieces of the fuzz targets: the input written to a file (the reader opens paths), a
// front end that answers Yes and shows nothing, and a full run through the frame model.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/AppState.h"
#include "app/DatabaseSelection.h"
#include "app/MainFrameModel.h"

namespace fuzz {

struct QuietHost : UiHost {
  void ShowMessage(const std::string&, const std::string&, MessageKind) override {}
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
};

inline std::string Folder() {
  static const std::string dir = [] {
    std::string base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string d = base + "/lazulite-fuzz-" + std::to_string(::getpid());
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline std::string WriteInput(const uint8_t* data, size_t size) {
  std::string path = Folder() + "/input.db";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  return path;
}

// Detection, then the scan with the generation forced (0 keeps what detection found), then a
// preview of every table; with save, every object is checked and written beside the input.
inline void Run(const uint8_t* data, size_t size, int forceVersion, bool save) {
  std::string path = WriteInput(data, size);
  AppState app;
  QuietHost ui;
  DatabaseSelection::Browse(app, ui, path);
  if (forceVersion == 2 && app.m_selVersion != 2) {
    app.m_selVersion = 2;
    app.m_selHeaderOffset = 1;
    app.m_selPageSize = size > 17 ? (size_t{data[16]} << 8 | data[17]) : 1024;
    if (app.m_selPageSize == 1) app.m_selPageSize = 65536;
    app.m_selUtf8 = !(size > 59 && data[59] == 2);
    app.m_selUtf16 = !app.m_selUtf8;
  } else if (forceVersion == 1 && app.m_selVersion != 1) {
    app.m_selVersion = 1;
    app.m_selHeaderOffset = 0;
    app.m_selPageSize = 1024;
    app.m_selUtf8 = true;
  }
  MainFrameModel frame(app, ui);
  frame.Open();
  frame.WaitForWorker();
  ObjectTree& tree = frame.Tree();
  if (save) {
    frame.State().m_outputPath = Folder() + "/out.db";
    tree.SetChecked(tree.FirstChild(kNoItem), true);
    frame.Save();
    frame.WaitForWorker();
    std::filesystem::remove(Folder() + "/out.db");
    return;
  }
  for (TreeItem group : tree.Children(tree.FirstChild(kNoItem)))
    for (TreeItem item : tree.Children(group)) {
      frame.ClickItem(item);
      frame.WaitForWorker();
    }
}

}  // namespace fuzz
