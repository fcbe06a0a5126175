#pragma once
// A listing as the process keeps it after answering it, served a range of
// rows at a time: it keeps what finds each row in the file again (its key)
// and what tells its query text (its hash and length), with each row's
// risk. Rows i to j are read from the file when they are asked for, so
// that what is kept does not grow with the size of the texts, and a
// refresh costs one scan that writes nothing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_text.hpp"
#include "review/listing/row_keys.hpp"
#include "review/risk/row_risks.hpp"
#include "review/rows/listed_text.hpp"
#include "sqlite/database.hpp"
#include "sqltext/analysis.hpp"

namespace velmarin {

// The mark of an approved row whose text differs from the text its latest
// approval in the decision log approved: written just before the row's
// closing "}".
struct ChangedMark {
    std::size_t row = 0;
    std::string text;  // ,"changedAfterApproval":true,"approvedText":"..."
};

struct KeptListing {
    std::string tag;  // names the listing's rows and marks on its connected file
    // A ranged listing's rows, each found where key and condition (its
    // kind's, for a WHERE clause) find keys[i].
    std::shared_ptr<const TableKey> key;
    std::string_view condition;
    RowKeys keys;
    std::vector<ListedText> texts;    // each row's
    std::uint64_t textSeed = 0;       // the seed of texts' hashes
    std::vector<ChangedMark> marks;   // in the order of their rows
    std::shared_ptr<RowRisks> risks;  // each row's, and the level counts the summary tells: of these rows,
                                      // or of the listing they were picked from
    // False for the first rows of a kind, answered while the scan of all of
    // them runs on: nothing that needs every row (counts, risks, a decision
    // on the listing, a narrowing) is made of them.
    bool whole = true;

    std::size_t rowCount() const noexcept { return texts.size(); }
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

// Rows first to first + count - 1 of the listing, read from database, as a
// JSON array of their objects as the file holds them now (see
// appendRowObject, with the id's bytes), each ending with its query's risk:
// "risk" (its level's code) and "findings" (an array of the findings'
// codes, in their order), the listing's for a text it listed, else
// analysed here; and with its mark, where it has one. A row no longer in
// the file is null. The range is cut short at the listing's end.
// Throws std::out_of_range for a negative first or count, and
// sqlite::Error when the rows cannot be read.
std::string listedRows(sqlite::Database& database, const KeptListing& listing, std::int64_t first, std::int64_t count);

// Calls textOf(row, text) with the query text the file holds now for each
// of the listing's rows, read in one scan of its kind's rows; in the
// listing's order but for rows the file no longer lists in it, which are
// read after. A row no longer in the file is passed over. Throws
// sqlite::Error.
using TextOfRow = std::function<void(std::size_t row, std::string_view text)>;
void readListedTexts(sqlite::Database& database, const KeptListing& listing, const TextOfRow& textOf);
// The same for the rows given, in the listing's order: a few are each read
// by their key, more in one scan.
void readListedTexts(sqlite::Database& database, const KeptListing& listing, const std::vector<std::size_t>& rows,
                     const TextOfRow& textOf);

}  // namespace velmarin
