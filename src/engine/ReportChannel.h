// Everything an engine says to the user or asks of the window goes through this interface: log
// lines, progress, message boxes, the Yes/No question, the object tree, the preview grid, the stop
// flag, and the window's save operations. The frame model implements it; engines never include
// a window header and never print.
//
// Threads: called from the one worker that runs the engine. Implementations marshal to their UI.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/FrameState.h"

enum class InsertPlace { First, Last };

class ReportChannel {
 public:
  virtual ~ReportChannel() = default;

  virtual FrameState& State() = 0;
  // Application-wide save mode: 0 rows go to the grid, 2 rows also go to the rebuilt database.
  virtual int SaveMode() const = 0;
  virtual void SetSaveMode(int mode) = 0;

  virtual void AppendLog(const std::string& text) = 0;
  virtual void ProgressRange(uint64_t upper) = 0;
  virtual void ProgressPos(uint64_t pos) = 0;
  // A modal box owned by the main window, with a caption of its own.
  virtual void OwnedMessageBox(const std::string& text, const std::string& caption) = 0;
  // A modal box captioned with the application title.
  virtual void AppMessageBox(const std::string& text) = 0;
  virtual bool AskYesNo(const std::string& text) = 0;

  virtual TreeItem TreeInsert(TreeItem parent, const std::string& text, InsertPlace place) = 0;
  virtual void TreeSetData(TreeItem item, int data) = 0;
  virtual int TreeData(TreeItem item) const = 0;
  virtual void TreeExpand(TreeItem item) = 0;
  virtual bool TreeChecked(TreeItem item) const = 0;
  virtual TreeItem TreeFirstChild(TreeItem item) const = 0;
  virtual TreeItem TreeNextSibling(TreeItem item) const = 0;
  virtual std::string TreeText(TreeItem item) const = 0;

  virtual size_t GridRowCount() const = 0;
  // Appends one row: cell 0 is the item text, the rest the sub-item texts in column order.
  virtual void GridAddRow(std::span<const std::string_view> cells) = 0;
  virtual void GridClear() = 0;

  bool StopRequested() { return State().m_stopRequested.load(std::memory_order_relaxed) != 0; }

  // The window's save operations (the engine decides the order, the window owns the output).
  virtual void SaveTables(TreeItem tablesGroup, const std::string& outputPath) = 0;
  virtual void SaveSchemaObjects(TreeItem group, int kind, const std::string& outputPath) = 0;
  // Ends the save: commits and closes the rebuilt database.
  virtual void FinishSave() = 0;
};
