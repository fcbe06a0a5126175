#include "approval_json.hpp"

#include <charconv>
#include <cstdint>
#include <optional>

#include "app_error.hpp"
#include "log/log.hpp"
#include "shell/json_string.hpp"

namespace velmarin {
namespace {

void appendInteger(shell::JsonBuffer& out, std::int64_t value) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.appendRaw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace

std::string listingJson(sqlite::Database& database, std::string_view sql, std::size_t expectedSize) {
    std::optional<sqlite::Rows> rows;
    try {
        rows.emplace(database.query(sql));
    } catch (const sqlite::Error& error) {
        failOperation("Query Error: ", error.what());
    }

    shell::JsonBuffer out;
    out.reserve(expectedSize);
    out.appendRaw('[');
    sqlite::ColumnText id;
    sqlite::ColumnText query;
    std::int64_t approved = 0;
    while (rows->next()) {
        if (auto failure = rows->scan(id, query, approved)) {
            log::print("Scan Error: " + *failure);
            continue;
        }
        out.appendRaw(out.size() > 1 ? R"(,{"id":)" : R"({"id":)");
        out.appendString(id.view());
        out.appendRaw(R"(,"query":)");
        out.appendString(query.view());
        out.appendRaw(R"(,"approved":)");
        appendInteger(out, approved);
        out.appendRaw('}');
    }
    if (const auto& error = rows->error()) failOperation("Query Error: ", error->what());

    if (out.size() == 1) return "null";
    out.appendRaw(']');
    return std::move(out).take();
}

}  // namespace velmarin
