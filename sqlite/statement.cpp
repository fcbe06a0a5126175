#include "sqlite/statement.hpp"

#include <charconv>
#include <sqlite3.h>

#include "sqlite/connection.hpp"
#include "sqlite/conversions.hpp"
#include "sqlite/error.hpp"

namespace velmarin::sqlite {
namespace {

std::string_view bytesOf(sqlite3_stmt* statement, int index, int storageClass) {
    const void* data = storageClass == SQLITE_BLOB ? sqlite3_column_blob(statement, index)
                                                   : static_cast<const void*>(sqlite3_column_text(statement, index));
    int size = sqlite3_column_bytes(statement, index);
    if (data == nullptr) return {};
    return {static_cast<const char*>(data), static_cast<std::size_t>(size)};
}

// SQLite binds NULL for a null pointer, so an empty view that has none is
// given an empty text of its own.
const char* dataOf(std::string_view bytes) {
    return bytes.data() != nullptr ? bytes.data() : "";
}

}  // namespace

Statement::Statement(Connection& connection, std::string_view sql) {
    if (connection.interrupted()) throw Error(errorText(SQLITE_INTERRUPT, nullptr));
    int rc = sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &handle_, nullptr);
    if (rc != SQLITE_OK) {
        Error error = Error::fromConnection(connection.handle(), rc);
        sqlite3_finalize(handle_);
        handle_ = nullptr;
        throw error;
    }
}

Statement::~Statement() {
    sqlite3_finalize(handle_);
}

void Statement::bindText(int index, std::string_view value) {
    checkBind(sqlite3_bind_text64(handle_, index, dataOf(value), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::bindInteger(int index, std::int64_t value) {
    checkBind(sqlite3_bind_int64(handle_, index, value));
}

void Statement::bindReal(int index, double value) {
    checkBind(sqlite3_bind_double(handle_, index, value));
}

void Statement::bindBlob(int index, std::string_view bytes) {
    checkBind(sqlite3_bind_blob64(handle_, index, dataOf(bytes), bytes.size(), SQLITE_TRANSIENT));
}

void Statement::checkBind(int rc) const {
    if (rc != SQLITE_OK) throw Error::fromConnection(sqlite3_db_handle(handle_), rc);
}

void Statement::reset() noexcept {
    // The outcome of reset repeats the last step's, already reported.
    sqlite3_reset(handle_);
    sqlite3_clear_bindings(handle_);
}

bool Statement::step() {
    int rc = sqlite3_step(handle_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw Error::fromConnection(sqlite3_db_handle(handle_), rc);
}

void Statement::scanColumn(int index, ColumnText& out) const {
    int storageClass = sqlite3_column_type(handle_, index);
    switch (storageClass) {
        case SQLITE_NULL:
            failScan(index, "NULL cannot be read as text");
        case SQLITE_INTEGER: {
            auto [end, ec] =
                std::to_chars(out.digits_, out.digits_ + sizeof out.digits_, sqlite3_column_int64(handle_, index));
            out.view_ = std::string_view(out.digits_, static_cast<std::size_t>(end - out.digits_));
            return;
        }
        case SQLITE_FLOAT:
            out.real_ = formatReal(sqlite3_column_double(handle_, index));
            out.view_ = out.real_;
            return;
        default:
            out.view_ = bytesOf(handle_, index, storageClass);
            return;
    }
}

void Statement::scanColumn(int index, std::int64_t& out) const {
    int storageClass = sqlite3_column_type(handle_, index);
    std::string realText;
    std::string_view text;
    switch (storageClass) {
        case SQLITE_NULL:
            failScan(index, "NULL cannot be read as an integer");
        case SQLITE_INTEGER:
            out = sqlite3_column_int64(handle_, index);
            return;
        case SQLITE_FLOAT:
            // A REAL counts only when its text is a plain whole number: 2.0
            // reads as 2, while 1.5 and 1e+06 do not read.
            realText = formatReal(sqlite3_column_double(handle_, index));
            text = realText;
            break;
        default:
            text = bytesOf(handle_, index, storageClass);
            break;
    }
    std::errc result = parseWholeNumber(text, out);
    if (result == std::errc::result_out_of_range)
        failScan(index, quoteValue(text) + " is outside the signed 64-bit integer range");
    if (result != std::errc{}) failScan(index, quoteValue(text) + " is not a whole number");
}

void Statement::failScan(int index, std::string_view reason) const {
    const char* name = sqlite3_column_name(handle_, index);
    std::string text = "column index " + std::to_string(index) + ", name \"";
    text += name != nullptr ? name : "";
    text += "\": ";
    text += reason;
    throw ScanError(text);
}

}  // namespace velmarin::sqlite
