#pragma once
// A stored value as the preview shows it (see Value), cut after a number of
// bytes.

#include <sqlite3.h>

#include <cstddef>

#include "preview/effect.hpp"

namespace velmarin::preview {

Value valueOf(sqlite3_value* value, std::size_t longest);
Value columnValueOf(sqlite3_stmt* statement, int column, std::size_t longest);

}  // namespace velmarin::preview
