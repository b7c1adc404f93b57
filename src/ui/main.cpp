// lazulite-gui: the desktop app. --screenshot OUT.png [FILE [OBJECT]] opens FILE, previews
// OBJECT, saves a picture of the main window and exits (message boxes are printed, not shown).
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

#include "engine/TextCodec.h"
#include "ui/MainWindow.h"
#include "ui/ObjectTreeModel.h"
#include "ui/ObjectTreeView.h"
#include "ui/SingleInstance.h"
#include "ui/SplashWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Q_INIT_RESOURCE(lazulite);
  QStringList args = app.arguments();
  // Screenshot mode: args[2] is the picture, args[3] the file and args[4] the object name; the
  // single-instance lock is skipped.
  if (args.size() >= 3 && args[1] == "--screenshot") {
    MainWindow w;
    // Every box is printed to stderr and answered Yes, so no dialog blocks the run.
    w.m_ui.SetHandler([](const std::string& text, const std::string& caption, MessageKind, bool) {
      std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
      return true;
    });
    w.resize(1280, 800);
    w.show();
    if (args.size() >= 4) {
      w.OpenPath(args[3]);
      w.WaitIdle();
    }
    if (args.size() >= 5) {
      ObjectTree& tree = w.m_frame.Tree();
      // Objects are searched among the grandchildren of the first top-level item, compared after
      // trimming; every match is previewed in turn.
      for (TreeItem group : tree.Children(tree.FirstChild(kNoItem)))
        for (TreeItem item : tree.Children(group))
          if (text::Trim(tree.Text(item)) == args[4].toStdString()) {
            w.m_tree->setCurrentIndex(w.m_treeModel->IndexOf(item));
            w.PreviewItem(item);
          }
      w.WaitIdle();
    }
    // Pending events are handled so the grab shows the final layout; the exit code is 0 only if
    // the picture was saved.
    app.processEvents();
    return w.grab().save(args[2]) ? 0 : 1;
  }
  SingleInstance instance;
  // Also reached when the lock file could not be opened.
  if (!instance.Acquired()) {
    QMessageBox::information(nullptr, kAppTitle, "Another instance of application is already running");
    return 0;
  }
  MainWindow w;
  // Not deleted here; it deletes itself when it closes.
  auto* splash = new SplashWindow;
  splash->Start();
  w.showMaximized();
  return app.exec();
}
