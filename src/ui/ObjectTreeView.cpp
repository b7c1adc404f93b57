/*
 * Works out where the style draws an item's check box and its label, and splits mouse presses
 * between them. After the normal tree handling, a left press inside the label rectangle makes the
 * item current and emits labelClicked.
 */
#include "ui/ObjectTreeView.h"

#include <QMouseEvent>

namespace {
// Builds the option a default delegate would lay out, so the rectangles match what is painted; the
// icon slot counts only when the model gives an icon, and an invalid icon size falls back to 16 by
// 16.
QStyleOptionViewItem OptionFor(const QTreeView* view, const QModelIndex& index) {
  QStyleOptionViewItem opt;
  opt.initFrom(view);
  opt.rect = view->visualRect(index);
  opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  if (index.data(Qt::DecorationRole).isValid()) opt.features |= QStyleOptionViewItem::HasDecoration;
  opt.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
  opt.text = index.data(Qt::DisplayRole).toString();
  opt.index = index;
  return opt;
}
}  // namespace

QRect ObjectTreeView::LabelRect(const QModelIndex& index) const {
  QStyleOptionViewItem opt = OptionFor(this, index);
  return style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, this);
}

QRect ObjectTreeView::CheckRect(const QModelIndex& index) const {
  QStyleOptionViewItem opt = OptionFor(this, index);
  return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
}

void ObjectTreeView::mousePressEvent(QMouseEvent* event) {
  QModelIndex index = indexAt(event->position().toPoint());
  // Decided before the base handler runs, so the test uses the item the user pressed on.
  bool onLabel = index.isValid() && event->button() == Qt::LeftButton && LabelRect(index).contains(event->position().toPoint());
  QTreeView::mousePressEvent(event);
  if (onLabel) {
    setCurrentIndex(index);
    emit labelClicked(index);
  }
}
