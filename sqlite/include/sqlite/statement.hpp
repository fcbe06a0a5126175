#pragma once
// A prepared statement on one connection, finalized when the object goes,
// with the reading of the current row's columns into record fields.

#include <cstdint>
#include <string>
#include <string_view>

#include "sqlite/error.hpp"

struct sqlite3_stmt;

namespace velmarin::sqlite {

class Connection;

// A column read as text without copying it: TEXT and BLOB values are seen in
// SQLite's own buffer, valid until the statement steps again or goes;
// numbers are written into storage held here.
class ColumnText {
public:
    ColumnText() = default;
    ColumnText(const ColumnText&) = delete;  // the view may point into this object
    ColumnText& operator=(const ColumnText&) = delete;

    std::string_view view() const noexcept { return view_; }

private:
    friend class Statement;
    std::string_view view_;
    char digits_[24];
    std::string real_;
};

class Statement {
public:
    // Prepares sql on connection. Throws Error.
    Statement(Connection& connection, std::string_view sql);
    ~Statement();

    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Bind a parameter (numbered from 1). Throws Error.
    void bindText(int index, std::string_view value);
    void bindInteger(int index, std::int64_t value);
    void bindReal(int index, double value);
    void bindBlob(int index, std::string_view bytes);

    // Makes the statement ready to run again, every parameter NULL.
    void reset() noexcept;

    // Steps to the next row: true when a row is ready, false when the
    // statement has finished. Throws Error.
    bool step();

    // Reads column index (from 0) of the current row by its storage class:
    //  into text: INTEGER as decimal digits, REAL as formatReal gives it,
    //             TEXT and BLOB as their bytes, seen where they are;
    //  into an integer: INTEGER as is; REAL, TEXT and BLOB when their text is
    //             a whole number in the 64-bit range.
    // NULL reads into neither. Throws ScanError, whose text names the column
    // by position and name and gives the reason.
    void scanColumn(int index, ColumnText& out) const;
    void scanColumn(int index, std::int64_t& out) const;

    // Reads the current row's first columns into fields, in order. The first
    // column that fails throws its ScanError; the fields before it are read.
    template <typename... Fields>
    void scan(Fields&... fields) const {
        int index = 0;
        (scanColumn(index++, fields), ...);
    }

    sqlite3_stmt* handle() const noexcept { return handle_; }

private:
    [[noreturn]] void failScan(int index, std::string_view reason) const;
    void checkBind(int rc) const;

    sqlite3_stmt* handle_ = nullptr;
};

}  // namespace velmarin::sqlite
