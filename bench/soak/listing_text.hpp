#pragma once
// Reading a listing's JSON text the way the soak needs, without parsing a
// text that may be many megabytes: every record is written
// {"id":<text>,"query":<text>,"approved":<n>}, and a '"' inside a text is
// always escaped, so {"id":" marks the start of a record and nothing else.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmarin::soak {

std::size_t countRecords(std::string_view listing);

// Whether a record with this id, which must need no escaping, is listed.
bool listsId(std::string_view listing, std::string_view id);

// The ids of the first records, up to max, in listing order. Only for ids
// that need no escaping, as all of the soak's do.
std::vector<std::string> firstIds(std::string_view listing, std::size_t max);

}  // namespace velmarin::soak
