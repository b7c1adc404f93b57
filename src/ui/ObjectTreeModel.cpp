/*
 * Shows the shared object tree to Qt views by storing each tree item's handle as an index's
 * internal id, so rows, parents and texts are always read live from the tree. Check changes are
 * written into the tree and then every row is announced again; Refresh() drops all cached indexes
 * after the tree was rebuilt.
 */
#include "ui/ObjectTreeModel.h"

#include <QIcon>

void ObjectTreeModel::Refresh() {
  beginResetModel();
  endResetModel();
}

QModelIndex ObjectTreeModel::index(int row, int column, const QModelIndex& parent) const {
  auto children = m_tree.Children(ItemOf(parent));
  // Any column but 0, or a row past the children, gives an invalid index.
  if (row < 0 || column != 0 || static_cast<size_t>(row) >= children.size()) return {};
  return createIndex(row, 0, static_cast<quintptr>(children[static_cast<size_t>(row)]));
}

QModelIndex ObjectTreeModel::IndexOf(TreeItem item) const {
  if (item == kNoItem) return {};
  TreeItem parent = m_tree.Parent(item);
  auto siblings = m_tree.Children(parent);
  // The row is the item's position among its siblings; an item missing from its parent's children
  // gets an invalid index.
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i] == item) return createIndex(static_cast<int>(i), 0, static_cast<quintptr>(item));
  return {};
}

// A top-level item's parent is kNoItem, which IndexOf turns into the invalid root index.
QModelIndex ObjectTreeModel::parent(const QModelIndex& child) const { return IndexOf(m_tree.Parent(ItemOf(child))); }

int ObjectTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  return static_cast<int>(m_tree.Children(ItemOf(parent)).size());
}

QVariant ObjectTreeModel::data(const QModelIndex& index, int role) const {
  TreeItem item = ItemOf(index);
  if (!item) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(m_tree.Text(item));
  if (role == Qt::CheckStateRole) {
    switch (m_tree.Check(item)) {
      case CheckState::Checked: return Qt::Checked;
      case CheckState::Partial: return Qt::PartiallyChecked;
      default: return Qt::Unchecked;
    }
  }
  // Only children of the item whose data is kTablesData get the table icon.
  if (role == Qt::DecorationRole && m_tree.Data(m_tree.Parent(item)) == kTablesData) return QIcon(":/table-16.png");
  return {};
}

bool ObjectTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::CheckStateRole || !ItemOf(index)) return false;
  // A partial value counts as checked.
  m_tree.SetChecked(ItemOf(index), value.toInt() != Qt::Unchecked);
  // A check reaches the whole subtree and every ancestor.
  NotifyAll({});
  return true;
}

void ObjectTreeModel::NotifyAll(const QModelIndex& parent) {
  int rows = rowCount(parent);
  if (rows == 0) return;
  // Recurses over the whole tree, one signal per group of siblings, since a check may have changed
  // any item.
  emit dataChanged(index(0, 0, parent), index(rows - 1, 0, parent), {Qt::CheckStateRole});
  for (int r = 0; r < rows; ++r) NotifyAll(index(r, 0, parent));
}

Qt::ItemFlags ObjectTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}
