/*
 * Searches the raw text for the opening of a record, so the work is a linear scan and only the ids
 * asked for are copied.
 */
#include "listing_text.hpp"

namespace velmarin::soak {
namespace {

constexpr std::string_view kRecordStart = R"({"id":")";

}  // namespace

std::size_t countRecords(std::string_view listing) {
    std::size_t count = 0;
    for (std::size_t at = listing.find(kRecordStart); at != std::string_view::npos;
         at = listing.find(kRecordStart, at + kRecordStart.size()))
        ++count;
    return count;
}

bool listsId(std::string_view listing, std::string_view id) {
    std::string record(kRecordStart);
    // The closing quote and comma belong to the match, so looking for s1 does not find s10.
    record.append(id).append("\",");
    return listing.find(record) != std::string_view::npos;
}

std::vector<std::string> firstIds(std::string_view listing, std::size_t max) {
    std::vector<std::string> ids;
    for (std::size_t at = listing.find(kRecordStart); at != std::string_view::npos && ids.size() < max;
         at = listing.find(kRecordStart, at)) {
        at += kRecordStart.size();
        std::size_t end = listing.find('"', at);
        // A text that ends within an id gives the ids before it and drops the partial one.
        if (end == std::string_view::npos) break;
        ids.emplace_back(listing.substr(at, end - at));
    }
    return ids;
}

}  // namespace velmarin::soak
