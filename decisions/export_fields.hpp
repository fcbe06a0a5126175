#pragma once
// Field texts both export formats share.

#include <cstdint>
#include <string>
#include <string_view>

namespace velmarin::decisions {

// UTC milliseconds as ISO 8601 text: "2026-01-31T23:59:59.123Z".
std::string utcTimeText(std::int64_t timeMs);

// A row id for a reader: a BLOB's bytes as lowercase hex digits, any other
// id's bytes as they are (digits or text).
std::string rowIdText(std::string_view idClass, std::string_view bytes);

}  // namespace velmarin::decisions
