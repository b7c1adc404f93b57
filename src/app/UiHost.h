// What the headless frame model needs from a front end: message boxes, the Yes/No question,
// the progress bar and the caption line. The command line renders these as text, the desktop app
// as widgets. Called from worker threads; implementations marshal to their UI thread.
#pragma once

#include <cstdint>
#include <string>

enum class MessageKind {
  Info,        // a notice or a completion message
  Error,       // the file was refused or is damaged
  Unreadable,  // the file is missing or cannot be opened
};

class UiHost {
 public:
  virtual ~UiHost() = default;
  virtual void ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) = 0;
  virtual bool AskYesNo(const std::string& text, const std::string& caption) = 0;
  virtual void ProgressVisible(bool visible) {}
  virtual void ProgressRange(uint64_t upper) {}
  virtual void ProgressPos(uint64_t pos) {}
  virtual void CaptionText(const std::string& text) {}
  virtual void LogLineAdded(int row, const std::string& text) {}
};
