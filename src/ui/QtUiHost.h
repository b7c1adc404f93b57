// The desktop app's side of the frame model. Message boxes and questions from a worker reach the
// GUI thread through blocking queued calls (the worker waits for the answer); progress values are
// only stored, and the window's timer shows them, so a million rows cost no flood of events.
// Tests install a handler instead of real boxes.
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <string>

#include "app/UiHost.h"

class QtUiHost : public QObject, public UiHost {
  Q_OBJECT
 public:
  // Answers boxes and questions without showing them: (text, caption, kind, isQuestion) -> Yes.
  using Handler = std::function<bool(const std::string&, const std::string&, MessageKind, bool)>;
  void SetHandler(Handler handler) { m_handler = std::move(handler); }

  void ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) override;
  bool AskYesNo(const std::string& text, const std::string& caption) override;
  void ProgressVisible(bool visible) override { m_progressVisible = visible; }
  void ProgressRange(uint64_t upper) override { m_range = upper; }
  void ProgressPos(uint64_t pos) override { m_pos = pos; }
  void CaptionText(const std::string& text) override;
  void LogLineAdded(int row, const std::string& text) override;

  std::atomic<bool> m_progressVisible{false};
  std::atomic<uint64_t> m_range{0}, m_pos{0};

 signals:
  void captionChanged(QString text);
  void logLineAdded(int row, QString text);

 private:
  bool OnGuiThread(const std::function<bool()>& fn);
  bool Box(const std::string& text, const std::string& caption, MessageKind kind, bool question);
  Handler m_handler;
};
