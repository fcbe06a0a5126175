#pragma once
// How a listing finds its rows in the file again: by rowid, or, in a table
// without rowid, by the columns of its primary key. A listing keeps each
// row's key instead of the row, and reads the rows it shows when they are
// asked for.

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sqlite/connection.hpp"
#include "sqlite/statement.hpp"

namespace velmarin {

// Appends value as its storage class's byte and, for INTEGER and REAL, its
// 8 bytes, for TEXT and BLOB its length in 4 bytes and its bytes: equal
// values, and only they, append equal bytes.
void appendValueBytes(std::string& out, sqlite3_value* value);

// The key of the Approval table's rows, as the file's schema gives it.
class TableKey {
public:
    // The key of the Approval table on connection: its rowid under a name
    // no column hides, or the columns of its primary key in a table without
    // rowid. A table the schema does not show (missing, or a view) is taken
    // to have a rowid: its listing then fails, or lists by it, as SQLite
    // says. Throws sqlite::Error.
    static TableKey of(sqlite::Connection& connection);

    bool isRowid() const noexcept { return isRowid_; }
    // Whether the key is the table's true rowid: false for a rowid table
    // whose columns take all three of its names.
    bool isTrueRowid() const noexcept { return isRowid_ && !rowidHidden_; }
    int columnCount() const noexcept { return static_cast<int>(columns_.size()); }
    // The key's columns, quoted and separated by commas, for a select list.
    std::string selectList() const;
    // A condition true of the row whose key is bound to ?1, ?2, ...
    std::string condition() const;

private:
    bool isRowid_ = true;
    bool rowidHidden_ = false;
    std::vector<std::string> columns_;  // names, unquoted
};

// The keys of a listing's rows, in its order. A rowid is kept as a number;
// another key as its columns' storage classes and bytes.
class RowKeys {
public:
    explicit RowKeys(bool rowids = true) : rowids_(rowids) {}

    std::size_t size() const noexcept { return rowids_ ? numbers_.size() : encoded_.size(); }

    // Adds the key in the statement's columns first to first + count - 1.
    void add(sqlite3_stmt* statement, int first, int count);
    // For keys that are rowids: adds one, and rowid i.
    void addRowid(std::int64_t rowid) { numbers_.push_back(rowid); }
    std::int64_t rowidOf(std::size_t i) const { return numbers_[i]; }
    bool areRowids() const noexcept { return rowids_; }
    // Adds key i of other, which keeps keys of the same form.
    void addFrom(const RowKeys& other, std::size_t i);
    // Whether key i is the one in the statement's columns first onwards.
    bool matches(std::size_t i, sqlite3_stmt* statement, int first, int count) const;
    // Key i, and the key in the statement's columns first onwards, as bytes
    // that are equal for equal keys and only for them.
    std::string bytesOf(std::size_t i) const;
    std::string bytesIn(sqlite3_stmt* statement, int first, int count) const;
    // Binds key i to the statement's parameters ?1, ?2, ... Throws
    // sqlite::Error.
    void bind(std::size_t i, sqlite::Statement& statement) const;

private:
    bool rowids_;
    std::vector<std::int64_t> numbers_;
    std::vector<std::string> encoded_;  // each column's appendValueBytes, one after the other
};

}  // namespace velmarin
