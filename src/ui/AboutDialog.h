// The About box: the product title, the vendor's three links (settings; an empty one is not
// shown as a link) and the rights notice. Only "OK" closes it; it can be dragged by any point.
#pragma once

#include <QDialog>

class AboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AboutDialog(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QPoint m_dragFrom;
};
