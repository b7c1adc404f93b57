// The object tree's view: a press on an item's label (not on its checkbox or branch) is told as
// labelClicked, which starts a preview; the checkbox only checks.
#pragma once

#include <QTreeView>

class ObjectTreeView : public QTreeView {
  Q_OBJECT
 public:
  using QTreeView::QTreeView;
  // The label's rectangle of an item, in viewport coordinates.
  QRect LabelRect(const QModelIndex& index) const;
  QRect CheckRect(const QModelIndex& index) const;

 signals:
  void labelClicked(const QModelIndex& index);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};
