/*
 * A frameless, always-on-top window paints the splash image with a version band, fades in and out,
 * then closes and deletes itself.
 */
#include "ui/SplashWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

SplashWindow::SplashWindow(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_image(":/splash.png") {
  // Deletion on close frees the window that main creates with new.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(m_image.size());
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
}

void SplashWindow::Start() {
  setWindowOpacity(0.0);
  show();
  auto* in = new QPropertyAnimation(this, "windowOpacity", this);
  in->setDuration(500);
  in->setEndValue(1.0);
  in->start();
  // Counted from Start(), so the image stays fully shown about 1500 ms between the fades; the
  // timer is bound to this and cannot fire after deletion.
  QTimer::singleShot(2000, this, [this] {
    auto* out = new QPropertyAnimation(this, "windowOpacity", this);
    out->setDuration(200);
    out->setEndValue(0.0);
    connect(out, &QPropertyAnimation::finished, this, &QWidget::close);
    out->start();
  });
}

void SplashWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, m_image);
  QFont font = QGuiApplication::font();
  font.setPixelSize(25);
  p.setFont(font);
  p.setPen(Qt::black);
  // A white band at 160 of 255 opacity keeps the text readable over the image.
  p.fillRect(QRect(0, 0, width(), 40), QColor(255, 255, 255, 160));
  p.drawText(QRect(0, 4, width(), 36), Qt::AlignHCenter | Qt::TextWordWrap, "v22.0");
}
