#pragma once
// A listing as the process keeps it after answering it: its JSON text with
// its tag and, for a listing served a range of rows at a time, where each
// row starts in the text. Rows i to j are then a slice of the text, read
// again without running the query.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "json/json_text.hpp"

namespace velmarin {

struct KeptListing {
    json::JsonText json;                 // an array of row objects, or "null"
    std::vector<std::size_t> rowStarts;  // offset of each row's "{"; empty for a listing kept whole

    std::size_t rowCount() const noexcept { return rowStarts.size(); }
};

// The summary the page is answered with instead of the rows:
// {"tag": "<tag>", "count": <rows>}, tagged with the listing's tag, so that
// an unchanged listing is answered "unchanged".
json::JsonText listingSummary(const KeptListing& listing);

// Rows first to first + count - 1 of the listing, as a JSON array of their
// objects exactly as listed; the range is cut short at the listing's end.
// Throws std::out_of_range for a negative first or count.
std::string listedRows(const KeptListing& listing, std::int64_t first, std::int64_t count);

// The id of every row, in order, as its bytes: the "idhex" bytes where the
// row has them, else the "id" string read back.
std::vector<std::string> listedIds(const KeptListing& listing);

}  // namespace velmarin
