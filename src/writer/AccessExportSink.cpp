/*
 * Writes one recordset record per decoded row: the record is started, each saved field is set from
 * the value at the same position, and Update inserts it.
 */
#include "writer/AccessExportSink.h"

#include <charconv>

#include "engine/TextCodec.h"

std::string AccessExportSink::FieldName(const std::string& entry) {
  std::string name = entry;
  // Every seven-character "< P.K >" marker is removed before one outer pair of brackets is
  // stripped.
  for (size_t at; (at = name.find("< P.K >")) != std::string::npos;) name.erase(at, 7);
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  return name;
}

bool AccessExportSink::InsertRow(std::span<const RowValue> values) {
  m_rs.AddNew();
  for (size_t i = 0; i < m_fields.size(); ++i) {
    const std::string field = FieldName(m_fields[i]);
    // Fields beyond the row's values get a default RowValue.
    const RowValue v = i < values.size() ? values[i] : RowValue{};
    bool ok = true;
    char buf[400];
    switch (v.kind) {
      case ValueKind::Null: ok = m_rs.SetFieldNull(field); break;
      case ValueKind::Integer: ok = m_rs.SetFieldText(field, std::to_string(v.integer)); break;
      case ValueKind::Real: {
        // Fixed notation with six decimals, so 2.5 is written as "2.500000"; 400 bytes hold any
        // double in this form.
        auto r = std::to_chars(buf, buf + sizeof buf, v.real, std::chars_format::fixed, 6);
        ok = m_rs.SetFieldText(field, std::string(buf, r.ptr));
        break;
      }
      case ValueKind::Text: {
        // The text as decoded for the grid, up to its first zero, without doubled quotes.
        std::string text;
        if (m_utf16) {
          // Only whole two-byte units count, so a 7-byte value gives 3 units; the text ends at the
          // first unit whose two bytes are both zero.
          size_t units = v.size / 2, u = 0;
          while (u < units && (v.data[2 * u] | v.data[2 * u + 1]) != 0) ++u;
          text = text::Utf16LeBytesToUtf8(v.data, 2 * u);
        } else {
          std::string_view raw(reinterpret_cast<const char*>(v.data), v.size);
          text = text::DecodeUtf8(raw.substr(0, raw.find('\0')));
        }
        ok = m_rs.SetFieldText(field, text);
        break;
      }
      case ValueKind::Blob: ok = m_rs.SetFieldBytes(field, v.data, v.size); break;
    }
    // A refused field is logged and the remaining fields are still set.
    if (!ok) m_log(m_rs.Error());
  }
  bool updated = m_rs.Update();
  if (!updated) m_log(m_rs.Error());
  return updated;
}
