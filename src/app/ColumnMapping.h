// The column mapping of one table: its columns with the type the scan found, a new Access-style
// type chosen per column from a fixed list, and "Save Changes", which replaces the table's
// generated statement (the one the Access destination runs) with one built from the choices.
// The desktop dialog and the command line's --map both drive this.
#pragma once

#include <string>
#include <vector>

#include "app/MainFrameModel.h"

class ColumnMapping {
 public:
  static const std::vector<std::string>& TypeList();

  explicit ColumnMapping(MainFrameModel& frame) : m_frame(frame) {}
  // Loads the table of a tree item; false (and an empty mapping) for anything but a table.
  bool Load(TreeItem item);
  // False, with the message shown, when the type is not a choice of the list.
  bool ChangeType(int row, const std::string& type);
  // Writes the mapped statement into the engine; false when nothing is loaded.
  bool SaveChanges();
  std::string BuildMappedCreateTable() const;
  // Among the tables of the tree, the 1-based position of the first named so (brackets and
  // blanks aside), or the number of tables when none is.
  int FindTablePosition(const std::string& name) const;

  const std::string& TableName() const { return m_tableName; }
  const std::vector<std::string>& KeyColumns() const { return m_keyColumns; }
  const std::vector<std::string>& ColumnNames() const { return m_columnNames; }
  const std::vector<std::string>& ColumnTypes() const { return m_columnTypes; }
  const std::vector<std::string>& FoundTypes() const { return m_foundTypes; }

 private:
  MainFrameModel& m_frame;
  int m_index = -1;  // the table's index into the engine's lists
  std::string m_tableName;
  std::vector<std::string> m_keyColumns, m_columnNames, m_columnTypes, m_foundTypes;
};
