// The terminal's side of the frame model: message boxes go to stderr as "caption: text" and are
// kept for reports; the Yes/No question is asked on a terminal, answered by --yes, and answered No
// when there is no terminal; a progress bar is drawn on stderr when it is a terminal.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "app/UiHost.h"

class CliHost : public UiHost {
 public:
  struct Message {
    std::string caption, text;
    MessageKind kind;
  };

  bool assumeYes = false;
  bool quiet = false;
  bool showProgress = false;
  bool declinedWithoutTerminal = false;

  void ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) override;
  bool AskYesNo(const std::string& text, const std::string& caption) override;
  void ProgressVisible(bool visible) override;
  void ProgressRange(uint64_t upper) override { m_upper = upper; }
  void ProgressPos(uint64_t pos) override;

  std::vector<Message> Messages() const;
  // 0 no error box, 1 missing or unreadable file, 2 a refused or damaged file.
  int ExitStatus() const;

 private:
  mutable std::mutex m_mutex;
  std::vector<Message> m_messages;
  std::atomic<uint64_t> m_upper{0};
  int m_lastPercent = -1;
};
