// The desktop app's main window: the ribbon with its commands, the caption bar, the object tree
// and log panes, the preview grid and statement box, the status bar with its progress bar. It
// renders the headless frame model and turns clicks into its commands; a timer shows the
// workers' progress and picks up their results, so widgets are touched on the GUI thread only.
#pragma once

#include <QMainWindow>
#include <QTimer>

#include "app/AppState.h"
#include "app/MainFrameModel.h"
#include "ui/QtUiHost.h"

class ObjectTreeModel;
class ObjectTreeView;
class PreviewGridModel;
class QLabel;
class QListWidget;
class QProgressBar;
class QStackedWidget;
class QTableView;
class QTextEdit;
class QToolButton;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The commands of the ribbon.
  void OnOpen();
  void OnStop();
  void OnMapColumn();
  void OnSave();
  void OnHelp();
  void OnAbout();
  // Open without the file dialog: the selection dialog's steps for this path, then its OK.
  bool OpenPath(const QString& path);
  // Keeps the GUI alive until no worker runs (a worker may be waiting on a message box).
  void WaitIdle();
  void PreviewItem(TreeItem item);

  AppState m_app;
  QtUiHost m_ui;
  MainFrameModel m_frame{m_app, m_ui};
  ObjectTreeModel* m_treeModel;
  ObjectTreeView* m_tree;
  PreviewGridModel* m_gridModel;
  QTableView* m_grid;
  QTextEdit* m_statement;
  QStackedWidget* m_view;
  QLabel* m_caption;
  QLabel* m_titlePane;
  QListWidget* m_log;
  QProgressBar* m_progress;
  QToolButton *m_open, *m_stop, *m_map, *m_save, *m_help, *m_about;

 protected:
  // Dialogs run through here so that tests can answer them.
  virtual int ExecDialog(QDialog& dialog);
  void closeEvent(QCloseEvent* event) override;

 private:
  void Info(const QString& text);
  bool Ask(const QString& text);
  void Poll();
  void OnWorkerFinished();
  void ApplyLook(int look);
  void OpenSetting(const char* key, const QString& prefix = {});
  QToolButton* Button(const QString& label, const QString& icon, const QString& tip);

  QTimer m_timer;
  bool m_wasRunning = false;
  bool m_scanStarted = false;  // the running worker is a scan, which fills the tree
  TreeItem m_previewItem = kNoItem;
};
