// The preview grid as a Qt table model: one column per table column, titled as the key writes
// it, and the untitled wide column at the right. Rows come from the core grid in batches:
// Poll() announces those that arrived since the last call, so the view stays live while a large
// table fills. GUI thread only.
#pragma once

#include <QAbstractTableModel>

#include "app/PreviewGrid.h"

class PreviewGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit PreviewGridModel(PreviewGrid& grid, QObject* parent = nullptr) : QAbstractTableModel(parent), m_grid(grid) {}
  void Reset();
  void Poll();

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size()) + 1;
  }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  PreviewGrid& m_grid;
  std::vector<std::string> m_columns;
  int m_rows = 0;
};
