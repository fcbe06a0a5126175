#include "app/listed_row.hpp"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/listed_id.hpp"

namespace velmarin {
namespace {

constexpr std::string_view kIdKey = R"({"id":)";
constexpr std::string_view kHexKey = R"(,"idhex":)";
constexpr std::string_view kQueryKey = R"(,"query":)";

// The JSON string literal that starts at text[at] (its opening quote), quotes
// included.
std::string_view stringLiteralAt(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
    if (end >= text.size()) throw std::logic_error("a kept listing holds an unterminated string");
    return text.substr(at, end + 1 - at);
}

// The inside of literal, read as JSON: itself without an escape, as nearly
// every listed string is written; otherwise unescaped into buffer.
std::string_view contentOf(std::string_view literal, std::string& buffer) {
    const std::string_view inside = literal.substr(1, literal.size() - 2);
    if (inside.find('\\') == std::string_view::npos) return inside;
    buffer = nlohmann::json::parse(literal).get<std::string>();
    return buffer;
}

// Where the row's "idhex" literal starts, or npos; after is set just past
// the last of its id fields.
std::size_t hexLiteralAt(std::string_view text, std::size_t start, std::size_t& after) {
    const std::string_view id = stringLiteralAt(text, start + kIdKey.size());
    after = start + kIdKey.size() + id.size();
    if (text.substr(after, kHexKey.size()) != kHexKey) return std::string_view::npos;
    const std::size_t hexAt = after + kHexKey.size();
    after = hexAt + stringLiteralAt(text, hexAt).size();
    return hexAt;
}

}  // namespace

std::string idOfRowAt(std::string_view text, std::size_t start) {
    std::size_t after = 0;
    if (const std::size_t hexAt = hexLiteralAt(text, start, after); hexAt != std::string_view::npos) {
        const std::string_view hex = stringLiteralAt(text, hexAt);
        if (auto bytes = bytesOfHex(hex.substr(1, hex.size() - 2))) return *std::move(bytes);
        throw std::logic_error("a kept listing holds an id's bytes that are not hex");
    }
    std::string buffer;
    return std::string(contentOf(stringLiteralAt(text, start + kIdKey.size()), buffer));
}

std::string_view queryOfRowAt(std::string_view text, std::size_t start, std::string& buffer) {
    std::size_t after = 0;
    hexLiteralAt(text, start, after);
    if (text.substr(after, kQueryKey.size()) != kQueryKey)
        throw std::logic_error("a kept listing holds a row without its query");
    return contentOf(stringLiteralAt(text, after + kQueryKey.size()), buffer);
}

}  // namespace velmarin
