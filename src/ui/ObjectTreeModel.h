// The object tree as a Qt item model: one checkbox per item (tri-state for parents), item texts
// as the scan wrote them. The core tree is the data; Refresh() after a scan shows it.
// GUI thread only.
#pragma once

#include <QAbstractItemModel>

#include "app/ObjectTree.h"

class ObjectTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit ObjectTreeModel(ObjectTree& tree, QObject* parent = nullptr) : QAbstractItemModel(parent), m_tree(tree) {}
  void Refresh();
  TreeItem ItemOf(const QModelIndex& index) const { return index.isValid() ? static_cast<TreeItem>(index.internalId()) : kNoItem; }
  QModelIndex IndexOf(TreeItem item) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& = {}) const override { return 1; }
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  void NotifyAll(const QModelIndex& parent);
  ObjectTree& m_tree;
};
