// The start-up splash: the product image with "v22.0" over it, fading in over 500 ms, fading out
// over 200 ms after 2000 ms, then gone; the main window is built meanwhile.
#pragma once

#include <QWidget>

class SplashWindow : public QWidget {
  Q_OBJECT
 public:
  explicit SplashWindow(QWidget* owner = nullptr);
  void Start();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPixmap m_image;
};
