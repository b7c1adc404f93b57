// Turns the rows an engine decodes into records of the Access destination: one record per row,
// each column set by its field name (the key's column name, sanitised, marker and brackets
// dropped). Numbers go as the texts the preview shows, texts unchanged, blobs as bytes, NULL as a
// null field. A field that cannot be set is logged and the record goes on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/RowSink.h"
#include "writer/AccessRecordset.h"

class AccessExportSink : public RowSink {
 public:
  AccessExportSink(AccessRecordset& rs, std::vector<std::string> fields, bool utf16,
                   std::function<void(const std::string&)> log)
      : m_rs(rs), m_fields(std::move(fields)), m_utf16(utf16), m_log(std::move(log)) {}
  bool InsertRow(std::span<const RowValue> values) override;

  // "[name< P.K >]" gives "name".
  static std::string FieldName(const std::string& saveListEntry);

 private:
  AccessRecordset& m_rs;
  std::vector<std::string> m_fields;
  bool m_utf16;
  std::function<void(const std::string&)> m_log;
};
