#include "review/listing/row_keys.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

namespace velmarin {
namespace {

// A name as an SQL identifier, whatever it holds.
std::string quotedName(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return sqlite3_strnicmp(&x, &y, 1) == 0; });
}

template <typename Number>
void appendNumber(std::string& out, Number value) {
    std::array<char, sizeof value> bytes{};
    std::memcpy(bytes.data(), &value, sizeof value);
    out.append(bytes.data(), bytes.size());
}

template <typename Number>
Number numberAt(std::string_view bytes, std::size_t at) {
    Number value{};
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

}  // namespace

TableKey TableKey::of(sqlite::Connection& connection) {
    TableKey key;
    bool withoutRowid = false;
    {
        sqlite::Statement table(connection, "SELECT wr FROM pragma_table_list('Approval') WHERE schema = 'main'");
        if (table.step()) withoutRowid = sqlite3_column_int(table.handle(), 0) != 0;
    }
    std::vector<std::pair<int, std::string>> primaryKey;
    std::vector<std::string> names;
    sqlite::Statement columns(connection, "SELECT name, pk FROM pragma_table_info('Approval')");
    while (columns.step()) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.handle(), 0));
        names.emplace_back(name != nullptr ? name : "");
        if (const int position = sqlite3_column_int(columns.handle(), 1); position > 0)
            primaryKey.emplace_back(position, names.back());
    }
    if (withoutRowid) {
        std::sort(primaryKey.begin(), primaryKey.end());
        key.isRowid_ = false;
        for (auto& [position, name] : primaryKey) key.columns_.push_back(std::move(name));
        return key;
    }
    // A column may take one of the rowid's names for itself; SQLite then
    // reads that column under it.
    for (std::string_view name : {"rowid", "_rowid_", "oid"}) {
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string& taken) { return equalsIgnoringCase(taken, name); })) {
            key.columns_.emplace_back(name);
            return key;
        }
    }
    key.columns_.emplace_back("rowid");  // all three taken: SQLite reads the column called rowid
    key.rowidHidden_ = true;
    return key;
}

std::string TableKey::selectList() const {
    std::string list;
    for (const std::string& column : columns_) list += (list.empty() ? "" : ", ") + quotedName(column);
    return list;
}

std::string TableKey::condition() const {
    std::string names;
    std::string parameters;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        names += (i == 0 ? "" : ", ") + quotedName(columns_[i]);
        parameters += (i == 0 ? "?" : ", ?") + std::to_string(i + 1);
    }
    // Compared as stored: the key's values are bound as they were read.
    if (columns_.size() == 1) return names + " = " + parameters;
    return "(" + names + ") = (" + parameters + ")";
}

void RowKeys::add(sqlite3_stmt* statement, int first, int count) {
    if (rowids_) {
        numbers_.push_back(sqlite3_column_int64(statement, first));
        return;
    }
    encoded_.push_back(bytesIn(statement, first, count));
}

void RowKeys::addFrom(const RowKeys& other, std::size_t i) {
    if (rowids_)
        numbers_.push_back(other.numbers_[i]);
    else
        encoded_.push_back(other.encoded_[i]);
}

bool RowKeys::matches(std::size_t i, sqlite3_stmt* statement, int first, int count) const {
    if (rowids_) return numbers_[i] == sqlite3_column_int64(statement, first);
    return bytesIn(statement, first, count) == encoded_[i];
}

std::string RowKeys::bytesOf(std::size_t i) const {
    if (!rowids_) return encoded_[i];
    std::string bytes;
    appendNumber(bytes, numbers_[i]);
    return bytes;
}

std::string RowKeys::bytesIn(sqlite3_stmt* statement, int first, int count) const {
    std::string bytes;
    if (rowids_) {
        appendNumber(bytes, sqlite3_column_int64(statement, first));
        return bytes;
    }
    for (int column = first; column < first + count; ++column)
        appendValueBytes(bytes, sqlite3_column_value(statement, column));
    return bytes;
}

void RowKeys::bind(std::size_t i, sqlite::Statement& statement) const {
    if (rowids_) {
        statement.bindInteger(1, numbers_[i]);
        return;
    }
    const std::string_view key = encoded_[i];
    std::size_t at = 0;
    for (int parameter = 1; at < key.size(); ++parameter) {
        const int storageClass = static_cast<unsigned char>(key[at++]);
        switch (storageClass) {
            case SQLITE_INTEGER:
                statement.bindInteger(parameter, numberAt<std::int64_t>(key, at));
                at += 8;
                break;
            case SQLITE_FLOAT:
                statement.bindReal(parameter, numberAt<double>(key, at));
                at += 8;
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const auto length = numberAt<std::uint32_t>(key, at);
                const std::string_view bytes = key.substr(at + 4, length);
                if (storageClass == SQLITE_TEXT)
                    statement.bindText(parameter, bytes);
                else
                    statement.bindBlob(parameter, bytes);
                at += 4 + length;
                break;
            }
            default:
                break;  // NULL: left unbound, which is NULL
        }
    }
}

void appendValueBytes(std::string& out, sqlite3_value* value) {
    const int storageClass = sqlite3_value_type(value);
    out.push_back(static_cast<char>(storageClass));
    switch (storageClass) {
        case SQLITE_INTEGER:
            appendNumber(out, sqlite3_value_int64(value));
            break;
        case SQLITE_FLOAT:
            appendNumber(out, sqlite3_value_double(value));
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* data = storageClass == SQLITE_BLOB ? sqlite3_value_blob(value)
                                                           : static_cast<const void*>(sqlite3_value_text(value));
            const auto size = static_cast<std::uint32_t>(sqlite3_value_bytes(value));
            appendNumber(out, size);
            if (data != nullptr) out.append(static_cast<const char*>(data), size);
            break;
        }
        default:
            break;
    }
}

}  // namespace velmarin
