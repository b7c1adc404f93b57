#pragma once

#include <memory>

#include "engine/sqlite_base.h"

// 1 creates the SQLite 2 engine, 2 the SQLite 3 engine; any other value creates nothing.
std::unique_ptr<sqlite_base> CreateEngine(int version);
