/*
 * Checks the Shared* naming and type rules of sqlite_base, the TableKey parser and quoter, and the
 * UTF-8/UTF-16 codec, each mostly as a table of inputs and expected outputs. Each case is
 * independent, and the streamed input names the row that failed.
 */
#include <gtest/gtest.h>

#include "engine/TableKey.h"
#include "engine/TextCodec.h"
#include "engine/sqlite_base.h"

TEST(SharedRules, MapColumnType) {
  // A length suffix survives the rewrite ("nvarchar(50)" gives "varchar(50)"), while "blob"
  // becomes "OLE Object".
  std::pair<const char*, const char*> cases[] = {
      {"nvarchar(50)", "varchar(50)"}, {"blob", "OLE Object"}, {"longvarchar", "varchar"}, {"integer", "INTEGER"}};
  for (auto [in, out] : cases) EXPECT_EQ(sqlite_base::SharedMapColumnType(in), out) << in;
}

TEST(SharedRules, IsKnownColumnType) {
  // Surrounding spaces do not matter, but "INT" and "VARCHAR" are rejected and the empty string is
  // no type.
  std::pair<const char*, bool> cases[] = {{" integer ", true}, {"INT", false}, {"VARCHAR", false},
                                          {"OLE Object", true}, {"yes no", true}, {"", false}};
  for (auto [in, known] : cases) EXPECT_EQ(sqlite_base::SharedIsKnownColumnType(in), known) << in;
}

TEST(SharedRules, SanitizeName) {
  // Brackets, backticks, single quotes, every space and the "< P.K >" marker are removed.
  // Non-ASCII bytes are dropped when an ASCII character remains, and are only trimmed when nothing
  // else is left.
  std::pair<std::string, std::string> cases[] = {
      {"[order details]", "orderdetails"},
      {"id< P.K >", "id"},
      {"`%%`", "%%"},
      {" \xD0\x98\xD0\xBC\xD1\x8F ", "\xD0\x98\xD0\xBC\xD1\x8F"},  // non-Latin letters only: trimmed
      {"\xD0\x98\xD0\xBC\xD1\x8F" "1", "1"},
      {"'quoted'", "quoted"},
      {" `` ", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(sqlite_base::SharedSanitizeName(in), out) << in;
}

TEST(TableKey, ParsesNameColumnsMarkerAndRoot) {
  // The name keeps everything before '+', including its trailing space. '~' separates the columns,
  // and '#' introduces the root page.
  TableKey k = ParseTableKey("people +id< P.K >~name~photo~#2");
  EXPECT_EQ(k.name, "people ");
  ASSERT_EQ(k.columns.size(), 3u);
  EXPECT_EQ(k.columns[0], "id< P.K >");
  // In both keys, pkMarker is 10 plus the index of the last column that holds '>': column 0 here,
  // and column 1 in "t+a>~b>~#3".
  EXPECT_EQ(k.pkMarker, 10);
  EXPECT_EQ(k.rootPage, 2);
  TableKey empty = ParseTableKey("t+#5");
  EXPECT_TRUE(empty.columns.empty());
  EXPECT_EQ(empty.rootPage, 5);
  EXPECT_EQ(ParseTableKey("t+a>~b>~#3").pkMarker, 11) << "two markers: the second counts";
}

TEST(TableKey, QuoteTableName) {
  // A plain name is trimmed and double-quoted, with inner quotes doubled. A name already in
  // brackets or quotes is kept as it is, and a leading IF NOT EXISTS, in either case, is dropped.
  std::pair<const char*, const char*> cases[] = {
      {" t1 ", "\"t1\""}, {"[my table]", "[my table]"}, {"\"x\"", "\"x\""}, {"a\"b", "\"a\"\"b\""},
      {"IF NOT EXISTS logs", "\"logs\""}, {"if not exists \"a b\"", "\"a b\""}};
  for (auto [in, out] : cases) EXPECT_EQ(QuoteTableName(in), out) << in;
}

TEST(TextCodec, DecodeUtf8AndConversions) {
  EXPECT_EQ(text::DecodeUtf8("plain"), "plain");
  EXPECT_EQ(text::DecodeUtf8("Zo\xC3\xAB"), "Zo\xC3\xAB");
  EXPECT_EQ(text::DecodeUtf8("caf\xE9"), "caf\xC3\xA9") << "not UTF-8 at all: read as Windows-1252";
  EXPECT_EQ(text::Utf16ToUtf8(text::Utf8ToUtf16("\xF0\x9F\x98\x80 x")), "\xF0\x9F\x98\x80 x");
  EXPECT_EQ(text::Utf16ToUtf8(u"\xD800"), "\xEF\xBF\xBD") << "a lone surrogate is U+FFFD";
  EXPECT_EQ(text::Utf8ToUtf16("\xC3"), u"\xFFFD") << "a truncated sequence does not read past the end";
}
