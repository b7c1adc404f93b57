// The SQLite 2 library runs every statement in a text it is given. Stored statements come from a
// damaged, possibly hostile file, so the SQLite 2 output runs one only when it is a single
// statement: nothing but blanks, semicolons and comments may follow it.
#pragma once

#include <string_view>

// Where the first statement ends (just past its ';'), or the text's length. A trigger's body
// between BEGIN and END is part of its statement.
size_t FirstStatementEnd(std::string_view sql, bool trigger);
bool IsSingleStatement(std::string_view sql, bool trigger);
