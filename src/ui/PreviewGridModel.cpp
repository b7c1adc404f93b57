/*
 * Mirrors the core preview grid in a Qt table, keeping its own copy of the column titles and a row
 * count that Poll() grows as rows arrive.
 */
#include "ui/PreviewGridModel.h"

#include <QFont>

void PreviewGridModel::Reset() {
  beginResetModel();
  m_columns = m_grid.Columns();
  m_rows = static_cast<int>(m_grid.RowCount());
  endResetModel();
}

void PreviewGridModel::Poll() {
  // A new column count, or fewer rows than announced, means a new table, so the model resets
  // fully.
  if (m_grid.Columns().size() != m_columns.size()) return Reset();
  int now = static_cast<int>(m_grid.RowCount());
  if (now < m_rows) return Reset();
  if (now == m_rows) return;
  // With 100 rows shown and 250 now present, rows 100 to 249 are announced as inserted.
  beginInsertRows({}, m_rows, now - 1);
  m_rows = now;
  endInsertRows();
}

QVariant PreviewGridModel::data(const QModelIndex& index, int role) const {
  // The extra column past the titled ones shows nothing.
  if (role != Qt::DisplayRole || !index.isValid() || index.column() >= static_cast<int>(m_columns.size())) return {};
  return QString::fromStdString(m_grid.Cell(static_cast<size_t>(index.row()), static_cast<size_t>(index.column())));
}

QVariant PreviewGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Row headers are 1-based row numbers.
  if (orientation != Qt::Horizontal) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
  if (role == Qt::FontRole) {
    QFont bold("Arial");
    bold.setPixelSize(16);
    bold.setBold(true);
    return bold;
  }
  if (role != Qt::DisplayRole) return {};
  return section < static_cast<int>(m_columns.size()) ? QString::fromStdString(m_columns[static_cast<size_t>(section)]) : QString();
}
