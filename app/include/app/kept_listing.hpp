#pragma once
// A listing as the process keeps it after answering it: its JSON text with
// its tag and, for a listing served a range of rows at a time, where each
// row starts in the text and the risk of each row's query. Rows i to j are
// then read again from the text without running the query, each with its
// risk.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "json/json_text.hpp"
#include "sqltext/analysis.hpp"

namespace velmarin {

// How many rows there are of each level, indexed by sqltext::Level.
using LevelCounts = std::array<std::size_t, 3>;

struct KeptListing {
    json::JsonText json;                      // an array of row objects, or "null"; see rowEnds
    std::vector<std::size_t> rowStarts;       // offset of each row's "{"; empty for a listing kept whole
    std::vector<std::size_t> rowEnds;         // offset just past each row's "}" in a listing of some of the rows
                                              // of json.text; empty when each row ends where the next begins
    std::vector<sqltext::Analysis> rowRisks;  // each row's; empty for a listing kept whole
    LevelCounts levels{};                     // told in the summary: of these rows, or of the listing they were
                                              // picked from

    std::size_t rowCount() const noexcept { return rowStarts.size(); }
};

LevelCounts countLevels(const std::vector<sqltext::Analysis>& risks);

// The summary the page is answered with instead of the rows:
// {"tag":"<tag>","count":<rows>,"levels":{"high":a,"moderate":b,"low":c}},
// tagged with the listing's tag, so that an unchanged listing is answered
// "unchanged".
json::JsonText listingSummary(const KeptListing& listing);

// The rows of source whose level is level, as a listing of their own that
// shares source's text and tells source's level counts in its summary. Its
// tag, levelListingTag, names source's tag and the level.
KeptListing listingOfLevel(const KeptListing& source, sqltext::Level level);
std::string levelListingTag(const KeptListing& source, sqltext::Level level);

// Rows first to first + count - 1 of the listing, as a JSON array of their
// objects as listed, each ending, where the listing has risks, with its
// query's risk: "risk" (its level's code) and "findings" (an array of the
// findings' codes, in their order). The range is cut short at the
// listing's end.
// Throws std::out_of_range for a negative first or count.
std::string listedRows(const KeptListing& listing, std::int64_t first, std::int64_t count);

// The id of every row, in order, as its bytes: the "idhex" bytes where the
// row has them, else the "id" string read back.
std::vector<std::string> listedIds(const KeptListing& listing);
// The same for the rows whose level is below level.
std::vector<std::string> listedIdsBelow(const KeptListing& listing, sqltext::Level level);

}  // namespace velmarin
