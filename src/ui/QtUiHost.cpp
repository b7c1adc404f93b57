/*
 * Runs message boxes and questions on the GUI thread and answers them there, through the installed
 * handler or a real QMessageBox; caption and log updates leave as signals.
 */
#include "ui/QtUiHost.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

bool QtUiHost::OnGuiThread(const std::function<bool()>& fn) {
  // On the GUI thread the call runs directly, since a blocking queued call to its own thread would
  // never return.
  if (QThread::currentThread() == qApp->thread()) return fn();
  bool result = false;
  // Capturing by reference works because the calling thread waits until fn has run.
  QMetaObject::invokeMethod(qApp, [&] { result = fn(); }, Qt::BlockingQueuedConnection);
  return result;
}

bool QtUiHost::Box(const std::string& text, const std::string& caption, MessageKind kind, bool question) {
  return OnGuiThread([&] {
    if (m_handler) return m_handler(text, caption, kind, question);
    QWidget* owner = QApplication::activeWindow();
    const QString t = QString::fromStdString(text), c = QString::fromStdString(caption);
    if (question) return QMessageBox::question(owner, c, t, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (kind == MessageKind::Info) QMessageBox::information(owner, c, t);
    else QMessageBox::warning(owner, c, t);
    // Plain messages always report true.
    return true;
  });
}

void QtUiHost::ShowMessage(const std::string& text, const std::string& caption, MessageKind kind) {
  Box(text, caption, kind, false);
}

bool QtUiHost::AskYesNo(const std::string& text, const std::string& caption) {
  // A question goes out with the Info kind; only a handler sees the kind.
  return Box(text, caption, MessageKind::Info, true);
}

void QtUiHost::CaptionText(const std::string& text) { emit captionChanged(QString::fromStdString(text)); }

void QtUiHost::LogLineAdded(int row, const std::string& text) { emit logLineAdded(row, QString::fromStdString(text)); }
