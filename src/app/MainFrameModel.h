// The headless main window: the per-file state the engines use, the object tree, the preview
// grid, the log list and the Open / click / Save / Stop commands with their workers. Front ends
// render this model and turn user actions into its commands.
//
// Ownership: owns the current reader and engine from a scan to the next Open or destruction.
// Threads: commands run on the caller's (command) thread; scan, preview and save each run on
// one worker thread at a time. A new run waits for the previous worker before it releases the
// engine or reader that worker used. Engines reach the model only through ReportChannel.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/AppState.h"
#include "app/ObjectTree.h"
#include "app/PreviewGrid.h"
#include "app/SaveReport.h"
#include "app/UiHost.h"
#include "engine/ReportChannel.h"
#include "engine/sqlite_base.h"
#include "reader/Reader.h"
#include "writer/AccessDatabase.h"
#include "writer/RebuiltDatabase.h"

class MainFrameModel : public ReportChannel {
 public:
  MainFrameModel(AppState& app, UiHost& ui);
  ~MainFrameModel() override;

  // Open with the selection in AppState (after the selection step's OK). False when refused.
  bool Open();
  // A click on an item's label: previews it on a worker. False when refused.
  bool ClickItem(TreeItem item);
  // Writes the checked objects on a worker. False when refused.
  bool Save();
  // A confirmed Stop: the run flag drops at once, the worker stops at its next row.
  void Stop();
  void WaitForWorker();
  // True while a worker thread has not yet returned (also after a Stop dropped the run flag).
  bool WorkerAlive() const { return m_workerAlive.load(); }
  // Stops a preview after this many rows (0 = no limit); the walk stops with it.
  void SetRowLimit(uint64_t rows) { m_rowLimit = rows; }
  // An ODBC connection string: the next saves write their tables there (the Access destination).
  void SetAccessConnection(const std::string& connection) { m_accessConnection = connection; }
  // A box of the window's own, captioned with the application title.
  void ShowMessage(const std::string& text, MessageKind kind) { m_ui.ShowMessage(text, kAppTitle, kind); }

  ObjectTree& Tree() { return m_tree; }
  PreviewGrid& Grid() { return m_grid; }
  std::vector<std::string> LogList() const;
  std::string StatementBox() const;
  sqlite_base* Engine() { return m_engine.get(); }
  const SaveReport& LastSave() const { return m_report; }
  AppState& App() { return m_app; }

  // ReportChannel
  FrameState& State() override { return m_state; }
  int SaveMode() const override { return m_app.m_saveMode; }
  void SetSaveMode(int mode) override { m_app.m_saveMode = mode; }
  void AppendLog(const std::string& text) override;
  void ProgressRange(uint64_t upper) override { m_ui.ProgressRange(upper); }
  void ProgressPos(uint64_t pos) override { m_ui.ProgressPos(pos); }
  void OwnedMessageBox(const std::string& text, const std::string& caption) override;
  void AppMessageBox(const std::string& text) override;
  bool AskYesNo(const std::string& text) override { return m_ui.AskYesNo(text, kAppTitle); }
  TreeItem TreeInsert(TreeItem parent, const std::string& text, InsertPlace place) override;
  void TreeSetData(TreeItem item, int data) override { m_tree.SetData(item, data); }
  int TreeData(TreeItem item) const override { return m_tree.Data(item); }
  void TreeExpand(TreeItem item) override { m_tree.Expand(item); }
  bool TreeChecked(TreeItem item) const override { return m_tree.Check(item) == CheckState::Checked; }
  TreeItem TreeFirstChild(TreeItem item) const override { return m_tree.FirstChild(item); }
  TreeItem TreeNextSibling(TreeItem item) const override { return m_tree.NextSibling(item); }
  std::string TreeText(TreeItem item) const override { return m_tree.Text(item); }
  size_t GridRowCount() const override { return m_grid.RowCount(); }
  void GridAddRow(std::span<const std::string_view> cells) override;
  void GridClear() override { m_grid.Clear(); }
  void SaveTables(TreeItem tablesGroup, const std::string& outputPath) override;
  void SaveSchemaObjects(TreeItem group, int kind, const std::string& outputPath) override;
  void FinishSave() override;

 private:
  void ReleaseFileState();
  void ScanWorker();
  void PreviewWorker(TreeItem item);
  void SaveWorker();
  bool EnsureOutput(const std::string& outputPath);
  void SaveTablesToAccess(TreeItem group);
  void SetStatement(const std::string& text);

  AppState& m_app;
  UiHost& m_ui;
  FrameState m_state;
  ObjectTree m_tree;
  PreviewGrid m_grid;
  std::unique_ptr<Reader> m_reader;
  std::unique_ptr<sqlite_base> m_engine;
  std::thread m_worker;
  std::atomic<bool> m_workerAlive{false};
  // Starts fn on the worker thread; WorkerAlive() is true until it returns.
  template <class Fn>
  void StartWorker(Fn fn) {
    m_workerAlive = true;
    m_worker = std::thread([this, fn] {
      fn();
      m_workerAlive = false;
    });
  }
  mutable std::mutex m_textMutex;
  std::vector<std::string> m_logList;
  std::string m_statement;
  TreeItem m_previewItem = kNoItem;
  uint64_t m_rowLimit = 0;
  RebuiltDatabase m_output;
  bool m_outputFailed = false;
  std::string m_accessConnection;
  AccessDatabase m_access;
  SaveReport m_report;
};
