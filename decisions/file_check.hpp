#pragma once
// SQLite's own checks of the log's file, its pages and their trees.

#include <optional>
#include <string>

namespace velmarin::sqlite {
class Connection;
}

namespace velmarin::decisions {

enum class FileCheck {
    // PRAGMA quick_check: every page and tree, without matching indexes
    // against their tables; cheap enough for every open.
    Quick,
    // PRAGMA integrity_check: the quick check, and every index against its
    // table.
    Full,
};

// nullopt when the file passes; otherwise SQLite's first finding. Throws
// sqlite::Error when the file cannot be read at all.
std::optional<std::string> damageOf(sqlite::Connection& connection, FileCheck check);

}  // namespace velmarin::decisions
