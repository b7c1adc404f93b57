/*
 * Builds the About box from a cropped banner, the title, three links read from QSettings and a
 * rights notice, with one OK button wired to accept. The key override makes Enter, Return and
 * Escape do nothing. The two mouse overrides work as a pair: a press stores the cursor's offset
 * from the window's corner, and each move with the left button held places the window at the
 * cursor minus that offset, so the dialog can be dragged from any point.
 */
#include "ui/AboutDialog.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QSettings>
#include <QVBoxLayout>

#include "app/AppState.h"

namespace {

// The href is prefix plus target and the visible text is target alone; for example, target "x"
// with prefix "mailto:" gives href "mailto:x" showing "x". An empty target gives a plain empty
// label rather than a link to the bare prefix.
QLabel* Link(const QString& target, const QString& prefix, const QString& tip) {
  auto* label = new QLabel(target.isEmpty() ? QString() : QString("<a href=\"%1%2\">%2</a>").arg(prefix, target));
  label->setOpenExternalLinks(true);
  label->setToolTip(tip);
  return label;
}

}  // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(kAppTitle);
  QSettings settings(kSettingsKey, kAppTitle);
  auto* banner = new QLabel;
  // Scales the splash image to 420 px wide and keeps only a 420 by 60 band that starts 60 px down.
  banner->setPixmap(QPixmap(":/splash.png").scaledToWidth(420, Qt::SmoothTransformation).copy(0, 60, 420, 60));
  QFont font("Arial");
  font.setPixelSize(15);
  font.setWeight(QFont::DemiBold);
  auto* title = new QLabel(kAppTitle);
  title->setFont(font);
  auto* rights = new QLabel(settings.value("RightsNotice", "Copyright the Lazulite developers. All rights reserved.").toString());
  rights->setFont(font);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(banner);
  layout->addWidget(title);
  layout->addWidget(Link(settings.value("WebSiteUrl").toString(), "", "Company website"));
  layout->addWidget(Link(settings.value("SupportEmail").toString(), "mailto:", "Support email address"));
  layout->addWidget(Link(settings.value("SalesEmail").toString(), "mailto:", "Sales email address"));
  layout->addWidget(rights);
  layout->addWidget(new QLabel(QString(60, '_')));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

void AboutDialog::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape are swallowed: the box closes through OK only.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) return;
  QDialog::keyPressEvent(event);
}

// Records the offset on a press of any button; the drag itself only follows the left button.
void AboutDialog::mousePressEvent(QMouseEvent* event) { m_dragFrom = event->globalPosition().toPoint() - pos(); }

void AboutDialog::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - m_dragFrom);
}
