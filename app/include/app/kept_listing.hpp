#pragma once
// A listing as the process keeps it after answering it: its JSON text with
// its tag and, for a listing served a range of rows at a time, where each
// row starts in the text and the risk of each row's query. Rows i to j are
// then read again from the text without running the query, each with its
// risk.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/row_risks.hpp"
#include "json/json_text.hpp"
#include "sqltext/analysis.hpp"

namespace velmarin {

struct KeptListing {
    json::JsonText json;                 // an array of row objects, or "null"; see rowEnds
    std::vector<std::size_t> rowStarts;  // offset of each row's "{"; empty for a listing kept whole
    std::vector<std::size_t> rowEnds;    // offset just past each row's "}" in a listing of some of the rows
                                         // of json.text; empty when each row ends where the next begins
    std::shared_ptr<RowRisks> risks;     // each row's, and the level counts the summary tells: of these rows,
                                         // or of the listing they were picked from; null for a listing kept whole

    std::size_t rowCount() const noexcept { return rowStarts.size(); }
    // Where row i ends in the text: just past its "}".
    std::size_t rowEnd(std::size_t i) const noexcept;
};

// The summary the page is answered with instead of the rows:
// {"tag":"<tag>","count":<rows>,"levels":{"high":a,"moderate":b,"low":c}}.
// It is tagged with the listing's tag, so that an unchanged listing is
// answered "unchanged"; while the risks are still being made it has no
// "levels", and another tag, so that the summary with them is answered
// once they are made. With total, the summary tells it as well, under
// "total": the number of rows of the listing a narrowed one was picked
// from.
json::JsonText listingSummary(const KeptListing& listing, std::optional<std::size_t> total = std::nullopt);
// The level counts of the listing, once its risks are made, as JSON:
// {"high":a,"moderate":b,"low":c}.
std::string levelCountsJson(const KeptListing& listing);

// Rows first to first + count - 1 of the listing, as a JSON array of their
// objects as listed, each ending, where the listing has risks, with its
// query's risk: "risk" (its level's code) and "findings" (an array of the
// findings' codes, in their order), analysed here for the range's own texts
// while the listing's risks are still being made. The range is cut short at
// the listing's end.
// Throws std::out_of_range for a negative first or count.
std::string listedRows(const KeptListing& listing, std::int64_t first, std::int64_t count);

// The id of every row, in order, as its bytes: the "idhex" bytes where the
// row has them, else the "id" string read back.
std::vector<std::string> listedIds(const KeptListing& listing);
// The same for the rows whose level is below level, once the risks are made.
std::vector<std::string> listedIdsBelow(const KeptListing& listing, sqltext::Level level);

}  // namespace velmarin
