/*
 * Splits a table key into its name, columns, key-column marker and root page, and turns a stored
 * table name into the identifier that row statements use; neither function reports errors.
 */
#include "engine/TableKey.h"

#include <cstdlib>

#include "engine/TextCodec.h"

TableKey ParseTableKey(const std::string& key) {
  TableKey k;
  size_t plus = key.find('+');
  // Without "+", the name runs to the first "#", so "t#2" gives name t, no columns and root page
  // 2.
  if (plus == std::string::npos) {
    k.name = key.substr(0, key.find('#'));
  } else {
    k.name = key.substr(0, plus);
  }
  size_t hash = key.rfind('#');
  size_t pos = plus == std::string::npos ? std::string::npos : plus + 1;
  size_t end = hash == std::string::npos ? key.size() : hash;
  // Columns lie between "+" and the last "#", and each is closed by "~": "t+id< P.K >~name~#2"
  // gives columns "id< P.K >" and name, pkMarker 10 and root page 2.
  while (pos != std::string::npos && pos < end) {
    size_t tilde = key.find('~', pos);
    if (tilde == std::string::npos || tilde > end) break;
    k.columns.push_back(key.substr(pos, tilde - pos));
    if (!k.columns.back().empty() && k.columns.back().back() == '>')
      k.pkMarker = 10 + static_cast<int>(k.columns.size()) - 1;
    pos = tilde + 1;
  }
  if (hash != std::string::npos) k.rootPage = std::strtoll(key.c_str() + hash + 1, nullptr, 10);
  return k;
}

std::string QuoteTableName(const std::string& name) {
  std::string n = text::Trim(name);
  // Stored statements often read CREATE TABLE IF NOT EXISTS t(...): the table is t.
  static const char kIfNotExists[] = "IF NOT EXISTS";
  // sizeof counts the terminating NUL, so the text needs the keyword, a blank and at least one
  // more character.
  if (n.size() > sizeof kIfNotExists && text::ToUpperAscii(n.substr(0, sizeof kIfNotExists - 1)) == kIfNotExists &&
      (n[sizeof kIfNotExists - 1] == ' ' || n[sizeof kIfNotExists - 1] == '\t' || n[sizeof kIfNotExists - 1] == '\n'))
    n = text::Trim(n.substr(sizeof kIfNotExists - 1));
  if (n.size() >= 2) {
    char a = n.front(), z = n.back();
    if ((a == '[' && z == ']') || (a == '"' && z == '"') || (a == '`' && z == '`')) return n;
  }
  // Embedded double quotes are doubled, so my"t becomes "my""t".
  std::string q = "\"";
  for (char c : n) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}
