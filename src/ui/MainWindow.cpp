/*
 * Hosts the main window: a one-tab ribbon of tool buttons, a caption bar, a central stack that
 * switches between the statement text and the preview grid, and docks for the object tree and the
 * output log. Opening, previewing and saving run on a worker owned by m_frame. Each of these
 * refuses while m_processRunning is set, calls WaitIdle, starts the work and sets m_wasRunning. A
 * 100 ms timer runs Poll, which copies progress state into the widgets and, when the worker has
 * gone from alive to finished, calls OnWorkerFinished. That method rebuilds the tree, the grid and
 * the statement view.
 */
#include "ui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDockWidget>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <ctime>

#include "engine/TextCodec.h"
#include "ui/AboutDialog.h"
#include "ui/ColumnMappingDialog.h"
#include "ui/ObjectTreeModel.h"
#include "ui/ObjectTreeView.h"
#include "ui/PreviewGridModel.h"
#include "ui/SelectDatabaseDialog.h"

QToolButton* MainWindow::Button(const QString& label, const QString& icon, const QString& tip) {
  auto* b = new QToolButton;
  b->setText(label);
  // The icon is loaded from resource ":/<icon>-32.png".
  b->setIcon(QIcon(":/" + icon + "-32.png"));
  b->setIconSize(QSize(32, 32));
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setToolTip(tip);
  b->setAutoRaise(true);
  return b;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(kAppTitle);
  QSettings settings(kSettingsKey, kAppTitle);
  // The saved look is read here, and ApplyLook writes it back to the settings.
  m_app.m_appLook = settings.value("ApplicationLook", 215).toInt();
  ApplyLook(m_app.m_appLook);

  // The ribbon: one category, two panels.
  m_open = Button("Open", "open", "Open database file");
  m_stop = Button("Stop", "stop", "Stop running process");
  m_map = Button("Map Column", "map", "Map Column");
  m_save = Button("Save", "save", "Save recovered data");
  m_help = Button("Help", "help", "Help for Lazulite");
  m_about = Button("About", "about", "About Lazulite");
  auto* panels = new QWidget;
  auto* pl = new QHBoxLayout(panels);
  // Each pair becomes one titled group box in the row; the stretch that follows keeps the panels
  // packed to the left.
  for (auto [title, buttons] : {std::pair{"Lazulite", std::vector<QToolButton*>{m_open, m_stop, m_map, m_save}},
                                std::pair{"Help", std::vector<QToolButton*>{m_help, m_about}}}) {
    auto* panel = new QGroupBox(title);
    auto* l = new QHBoxLayout(panel);
    for (QToolButton* b : buttons) l->addWidget(b);
    pl->addWidget(panel);
  }
  pl->addStretch();
  auto* ribbon = new QTabWidget;
  ribbon->addTab(panels, "Lazulite");
  auto* captionBar = new QWidget;
  auto* cl = new QHBoxLayout(captionBar);
  auto* infoIcon = new QLabel;
  infoIcon->setPixmap(QPixmap(":/info-16.png"));
  m_caption = new QLabel("This is a caption bar where a message can be presented to the user.");
  cl->addWidget(infoIcon);
  cl->addWidget(m_caption, 1);
  auto* top = new QWidget;
  auto* tl = new QVBoxLayout(top);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->addWidget(ribbon);
  tl->addWidget(captionBar);
  setMenuWidget(top);

  // The view: the preview grid or the statement box.
  m_gridModel = new PreviewGridModel(m_frame.Grid(), this);
  m_grid = new QTableView;
  m_grid->setModel(m_gridModel);
  m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_grid->setShowGrid(true);
  m_statement = new QTextEdit;
  m_statement->setReadOnly(true);
  QFont normal("Arial");
  normal.setPixelSize(16);
  m_statement->setFont(normal);
  m_view = new QStackedWidget;
  m_view->addWidget(m_statement);
  m_view->addWidget(m_grid);
  setCentralWidget(m_view);

  m_treeModel = new ObjectTreeModel(m_frame.Tree(), this);
  m_tree = new ObjectTreeView;
  m_tree->setModel(m_treeModel);
  m_tree->setHeaderHidden(true);
  auto* objects = new QDockWidget("SQLite Database Objects");
  objects->setWidget(m_tree);
  addDockWidget(Qt::LeftDockWidgetArea, objects);
  m_log = new QListWidget;
  auto* output = new QDockWidget("Output");
  output->setWidget(m_log);
  addDockWidget(Qt::BottomDockWidgetArea, output);

  m_titlePane = new QLabel(kAppTitle);
  m_progress = new QProgressBar;
  m_progress->setFixedHeight(17);
  m_progress->hide();
  auto* link = new QLabel("<a href=\"site\">Lazulite</a>");
  connect(link, &QLabel::linkActivated, this, [this] { OpenSetting("WebSiteUrl"); });
  statusBar()->addWidget(m_titlePane);
  statusBar()->addWidget(m_progress, 1);
  statusBar()->addPermanentWidget(link);

  connect(m_open, &QToolButton::clicked, this, &MainWindow::OnOpen);
  connect(m_stop, &QToolButton::clicked, this, &MainWindow::OnStop);
  connect(m_map, &QToolButton::clicked, this, &MainWindow::OnMapColumn);
  connect(m_save, &QToolButton::clicked, this, &MainWindow::OnSave);
  connect(m_help, &QToolButton::clicked, this, &MainWindow::OnHelp);
  connect(m_about, &QToolButton::clicked, this, &MainWindow::OnAbout);
  connect(m_tree, &ObjectTreeView::labelClicked, this, [this](const QModelIndex& i) { PreviewItem(m_treeModel->ItemOf(i)); });
  connect(&m_ui, &QtUiHost::captionChanged, this, [this](const QString& t) { m_caption->setText(t); });
  // The log line is inserted at the row the host reports rather than appended.
  connect(&m_ui, &QtUiHost::logLineAdded, this, [this](int row, const QString& t) { m_log->insertItem(row, t); });
  connect(&m_timer, &QTimer::timeout, this, &MainWindow::Poll);
  m_timer.start(100);
  m_stop->setEnabled(false);
  m_caption->setText("Select database file to continue the recovery process.");

  std::time_t now = std::time(nullptr);
  std::string folder = LogFile::DesktopFolder();
  // No log file is opened when no desktop folder is found; otherwise the file name is built from
  // the local start time.
  if (!folder.empty()) m_app.m_logFile.Open(folder + LogFile::FileNameFor(*std::localtime(&now)));
}

MainWindow::~MainWindow() {
  // The stop request is set before waiting, so the worker has ended before the widgets and models
  // it feeds are destroyed.
  m_frame.State().m_stopRequested = 1;
  WaitIdle();
}

int MainWindow::ExecDialog(QDialog& dialog) { return dialog.exec(); }

void MainWindow::Info(const QString& text) { m_ui.ShowMessage(text.toStdString(), kAppTitle, MessageKind::Info); }

bool MainWindow::Ask(const QString& text) { return m_ui.AskYesNo(text.toStdString(), kAppTitle); }

void MainWindow::WaitIdle() {
  while (m_frame.WorkerAlive()) QApplication::processEvents(QEventLoop::AllEvents, 20);
  m_frame.WaitForWorker();
  Poll();
}

void MainWindow::Poll() {
  const bool running = m_app.m_processRunning != 0;
  m_stop->setEnabled(running);
  m_progress->setVisible(m_ui.m_progressVisible);
  // QProgressBar takes int, so 64-bit counts are clamped; for example, a range of 5,000,000,000
  // shows as 2,147,483,647.
  m_progress->setRange(0, static_cast<int>(std::min<uint64_t>(m_ui.m_range, INT32_MAX)));
  m_progress->setValue(static_cast<int>(std::min<uint64_t>(m_ui.m_pos, INT32_MAX)));
  m_gridModel->Poll();
  // Fires once on the alive-to-finished edge. Callers set m_wasRunning themselves, so a worker
  // that ends before the next tick is still handled.
  if (m_wasRunning && !m_frame.WorkerAlive()) OnWorkerFinished();
  m_wasRunning = m_frame.WorkerAlive();
}

void MainWindow::OnWorkerFinished() {
  m_wasRunning = false;
  m_frame.WaitForWorker();
  // A scan fills the tree; a preview or a save leaves it as it is.
  if (m_scanStarted) m_treeModel->Refresh();
  m_scanStarted = false;
  // Walks the model at every depth and expands each view node whose tree data is flagged expanded.
  std::function<void(const QModelIndex&)> expand = [&](const QModelIndex& parent) {
    for (int r = 0; r < m_treeModel->rowCount(parent); ++r) {
      QModelIndex i = m_treeModel->index(r, 0, parent);
      if (m_frame.Tree().Expanded(m_treeModel->ItemOf(i))) m_tree->expand(i);
      expand(i);
    }
  };
  expand({});
  m_gridModel->Reset();
  const int columns = m_gridModel->columnCount();
  // Every column but the last gets 120 px and the last gets 1500; with 3 columns, columns 0 and 1
  // are 120 and column 2 is 1500.
  for (int c = 0; c + 1 < columns; ++c) m_grid->setColumnWidth(c, 120);
  if (columns > 0) m_grid->setColumnWidth(columns - 1, 1500);
  const std::string statement = m_frame.StatementBox();
  m_statement->setPlainText(QString::fromStdString(statement));
  // The statement box is shown only when the grid has neither columns nor rows; otherwise the grid
  // is shown.
  m_view->setCurrentWidget(m_frame.Grid().Columns().empty() && (m_frame.Grid().RowCount() == 0) ? static_cast<QWidget*>(m_statement)
                                                                                                  : m_grid);
  m_stop->setEnabled(m_app.m_processRunning != 0);
}

void MainWindow::OnOpen() {
  if (m_app.m_processRunning) return Info("Please wait for the running process.");
  SelectDatabaseDialog dialog(m_app, m_ui, this);
  if (ExecDialog(dialog) != QDialog::Accepted) return;
  WaitIdle();
  m_frame.Open();
  m_treeModel->Refresh();
  m_scanStarted = true;
  m_wasRunning = true;
}

// Works like OnOpen but skips the dialog: Browse fills the path field, and that text becomes the
// selected path. Returns false only when a process is running.
bool MainWindow::OpenPath(const QString& path) {
  if (m_app.m_processRunning) {
    Info("Please wait for the running process.");
    return false;
  }
  SelectDatabaseDialog dialog(m_app, m_ui, this);
  dialog.Browse(path);
  m_app.m_selPath = dialog.m_path->text().toStdString();
  WaitIdle();
  m_frame.Open();
  m_treeModel->Refresh();
  m_scanStarted = true;
  m_wasRunning = true;
  return true;
}

void MainWindow::OnStop() {
  // Stopping is offered only when the flag is exactly 1.
  if (m_app.m_processRunning != 1) return;
  if (Ask("Are you sure to stop the running process?")) m_frame.Stop();
  m_stop->setEnabled(m_app.m_processRunning != 0);
}

void MainWindow::PreviewItem(TreeItem item) {
  if (m_app.m_processRunning) {
    // While busy, the tree selection is put back on the item being previewed, so it keeps matching
    // the grid.
    if (QModelIndex i = m_treeModel->IndexOf(m_previewItem); i.isValid()) m_tree->setCurrentIndex(i);
    return Info("Please wait for the running process.");
  }
  WaitIdle();
  m_previewItem = item;
  m_statement->clear();
  if (m_frame.ClickItem(item)) {
    m_gridModel->Reset();
    // The finish handling is armed only when ClickItem reports that work started.
    m_wasRunning = true;
  }
}

void MainWindow::OnMapColumn() {
  ColumnMappingDialog dialog(m_frame, m_treeModel->ItemOf(m_tree->currentIndex()), this);
  ExecDialog(dialog);
}

void MainWindow::OnSave() {
  if (m_app.m_processRunning) return Info("Please wait for the running process.");
  WaitIdle();
  if (m_frame.Save()) m_wasRunning = true;
}

void MainWindow::OnHelp() {
  if (m_app.m_processRunning) return Info("Please stop the running process to continue the process.");
  OpenSetting("HelpUrl");
}

void MainWindow::OnAbout() {
  if (m_app.m_processRunning) return Info("Please stop the running process to continue the process.");
  AboutDialog about(this);
  ExecDialog(about);
}

void MainWindow::OpenSetting(const char* key, const QString& prefix) {
  QString target = QSettings(kSettingsKey, kAppTitle).value(key).toString();
  // An empty or missing setting opens nothing.
  if (!target.isEmpty()) QDesktopServices::openUrl(QUrl(prefix + target));
}

void MainWindow::ApplyLook(int look) {
  // The nine looks of the original map onto Qt's Fusion style with a palette each.
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QPalette p = QApplication::style()->standardPalette();
  const QColor base[] = {QColor(212, 208, 200), QColor(236, 233, 216), QColor(236, 233, 216), QColor(222, 231, 247),
                         QColor(240, 240, 240), QColor(214, 228, 245), QColor(83, 83, 83),   QColor(221, 224, 229),
                         QColor(207, 237, 240)};
  // Looks 210 to 218 index the table, so 215 picks base[5]; any other value keeps Fusion's
  // standard palette. Look 216 is the dark grey entry, so its text is switched to white.
  if (look >= 210 && look <= 218) {
    QColor c = base[look - 210];
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    if (look == 216) {
      p.setColor(QPalette::WindowText, Qt::white);
      p.setColor(QPalette::ButtonText, Qt::white);
    }
  }
  QApplication::setPalette(p);
  // Every call stores the look, including values outside the table.
  QSettings(kSettingsKey, kAppTitle).setValue("ApplicationLook", look);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (m_app.m_processRunning) {
    Info("Please stop the running process to close the application.");
    return event->ignore();
  }
  if (!Ask("Do you want to close the application?")) return event->ignore();
  // Runs only after the user confirms; the worker is stopped and awaited, then the log is closed
  // and its path shown before the product page opens.
  m_frame.State().m_stopRequested = 1;
  WaitIdle();
  std::string path = m_app.m_logFile.Path();
  m_app.m_logFile.Close();
  Info(QString::fromStdString("Log file path: " + path));
  OpenSetting("ProductUrl");
  event->accept();
}
