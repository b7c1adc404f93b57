/*
 * Renders the frame model's UI requests on a terminal. Every box is recorded under m_mutex and
 * echoed to stderr, the Yes/No question reads a line from stdin, and the bar is redrawn only when
 * its whole percent changes.
 */
#include "cli/CliHost.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>

void CliHost::ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) {
  std::lock_guard lock(m_mutex);
  m_messages.push_back({caption, text, kind});
  // Quiet hides only Info boxes; Error and Unreadable boxes always reach stderr.
  if (!quiet || kind != MessageKind::Info) std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

bool CliHost::AskYesNo(const std::string& text, const std::string& caption) {
  if (assumeYes) return true;
  if (!::isatty(STDIN_FILENO)) {
    declinedWithoutTerminal = true;
    std::fprintf(stderr, "%s: %s\nNo terminal to answer on and no --yes: answered No.\n", caption.c_str(), text.c_str());
    return false;
  }
  std::fprintf(stderr, "%s: %s [y/N] ", caption.c_str(), text.c_str());
  std::string answer;
  std::getline(std::cin, answer);
  // Only an answer starting with y or Y counts as Yes; an empty line or the end of input is No.
  return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

void CliHost::ProgressVisible(bool visible) {
  if (!showProgress) return;
  if (!visible && m_lastPercent >= 0) std::fprintf(stderr, "\r%60s\r", "");
  m_lastPercent = -1;
}

void CliHost::ProgressPos(uint64_t pos) {
  if (!showProgress) return;
  uint64_t upper = m_upper;
  if (upper == 0) return;
  // Example: pos 250 of upper 1000 gives 25% and 12 '#'; past the upper end it stays at 100.
  int percent = static_cast<int>(std::min<uint64_t>(100, pos * 100 / upper));
  if (percent == m_lastPercent) return;
  m_lastPercent = percent;
  std::string bar(static_cast<size_t>(percent / 2), '#');
  std::fprintf(stderr, "\r[%-50s] %3d%%", bar.c_str(), percent);
}

std::vector<CliHost::Message> CliHost::Messages() const {
  std::lock_guard lock(m_mutex);
  return m_messages;
}

int CliHost::ExitStatus() const {
  std::lock_guard lock(m_mutex);
  int status = 0;
  for (const auto& m : m_messages) {
    // An Unreadable box wins at once; otherwise any Error gives 2, so an Error followed by an
    // Unreadable box still gives 1.
    if (m.kind == MessageKind::Unreadable) return 1;
    if (m.kind == MessageKind::Error) status = 2;
  }
  return status;
}
