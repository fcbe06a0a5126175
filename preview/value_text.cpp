#include "value_text.hpp"

#include <string>
#include <string_view>

#include "sqlite/conversions.hpp"

namespace velmarin::preview {
namespace {

// Where to cut text after at most longest bytes without splitting a UTF-8
// character: before the continuation bytes of the character cut through.
std::size_t cutPoint(std::string_view text, std::size_t longest) {
    std::size_t at = longest;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

Value textValue(std::string_view text, std::size_t longest) {
    Value value{Value::Type::Text, {}, text.size() > longest};
    value.text = value.cut ? std::string(text.substr(0, cutPoint(text, longest))) : std::string(text);
    return value;
}

Value blobValue(const unsigned char* bytes, std::size_t size, std::size_t longest) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::size_t shown = std::min(size, longest / 2);
    Value value{Value::Type::Blob, {}, shown < size};
    value.text.reserve(shown * 2);
    for (std::size_t i = 0; i < shown; ++i) {
        value.text.push_back(kDigits[bytes[i] >> 4]);
        value.text.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return value;
}

}  // namespace

Value valueOf(sqlite3_value* value, std::size_t longest) {
    if (value == nullptr) return {};
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            return {Value::Type::Integer, std::to_string(sqlite3_value_int64(value)), false};
        case SQLITE_FLOAT:
            return {Value::Type::Real, sqlite::formatReal(sqlite3_value_double(value)), false};
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            return textValue(
                std::string_view(text != nullptr ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(value))),
                longest);
        }
        case SQLITE_BLOB:
            return blobValue(static_cast<const unsigned char*>(sqlite3_value_blob(value)),
                             static_cast<std::size_t>(sqlite3_value_bytes(value)), longest);
        default:
            return {};
    }
}

Value columnValueOf(sqlite3_stmt* statement, int column, std::size_t longest) {
    return valueOf(sqlite3_column_value(statement, column), longest);
}

}  // namespace velmarin::preview
