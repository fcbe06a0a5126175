#include "approval_json.hpp"

#include <charconv>
#include <cstdint>
#include <optional>

#include "app_error.hpp"
#include "log/log.hpp"
#include "shell/json_string.hpp"

namespace velmarin {
namespace {

void appendInteger(std::string& out, std::int64_t value) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

}  // namespace

std::string listingJson(sqlite::Database& database, std::string_view sql, std::size_t expectedSize) {
    std::optional<sqlite::Rows> rows;
    try {
        rows.emplace(database.query(sql));
    } catch (const sqlite::Error& error) {
        failOperation("Query Error: ", error.what());
    }

    std::string out;
    out.reserve(expectedSize);
    out += '[';
    sqlite::ColumnText id;
    sqlite::ColumnText query;
    std::int64_t approved = 0;
    while (rows->next()) {
        if (auto failure = rows->scan(id, query, approved)) {
            log::print("Scan Error: " + *failure);
            continue;
        }
        if (out.size() > 1) out += ',';
        out += R"({"id":)";
        shell::appendJsonString(out, id.view());
        out += R"(,"query":)";
        shell::appendJsonString(out, query.view());
        out += R"(,"approved":)";
        appendInteger(out, approved);
        out += '}';
    }
    if (const auto& error = rows->error()) failOperation("Query Error: ", error->what());

    if (out.size() == 1) return "null";
    out += ']';
    return out;
}

}  // namespace velmarin
