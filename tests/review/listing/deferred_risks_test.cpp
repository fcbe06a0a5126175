// A ranged listing is answered before its rows' risks are made: a range read
// in the meantime analyses its own rows, and must give each row exactly the
// risk the worker publishes later, whatever the row's text or id holds.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "listing/scanned_listing.hpp"
#include "review/listing/kept_listing.hpp"
#include "review/listing/risk_worker.hpp"
#include "review/narrowing/narrowed_listing.hpp"
#include "sqlite/database.hpp"
#include "sqltext/analysis.hpp"
#include "support/app_fixture.hpp"

namespace velmarin {
namespace {

using testing::approvalTable;
using testing::DatabaseFixture;

// Each row's text is hard to write into JSON in its own way; the ids are
// read back too, to show the text of the right row is analysed.
const std::string kRows = approvalTable(
    "('1', 'DELETE FROM orders', 0),"
    "('2', 'SELECT \"a\\b\" FROM t' || char(10) || 'WHERE x = ''\"''', 0),"  // quote, backslash, line break
    "(X'61FF62', 'DROP TABLE t', 0),"                                        // an id the listing carries in hex
    "('4', 'SELECT 1 ' || char(8238) || '-- gizli', 0),"                     // a right-to-left override
    "('5', 'SELECT ''</script>''; UPDATE t SET a = 1', 0),"                  // written with an escaped slash
    "('6', '', 0),"                                                          // no text at all
    "('7', 'DELETE FROM orders', 0),"                                        // a text listed twice
    "('8', 'SELECT ''' || char(8232) || char(1) || '😀'' AS s', 0)");         // written escaped, and one above them

class DeferredRisks : public DatabaseFixture {
protected:
    // The pending rows of kRows as a kept ranged listing whose risks are
    // still to be made, its texts added to memo.
    std::shared_ptr<const KeptListing> listing() { return testing::pendingListingOf(*database, 0x5eed, &memo); }

    std::shared_ptr<sqlite::Database> database = sqlite::Database::open(makeDatabase("q.db", kRows));
    RiskMemo memo;
    RiskWorker worker{memo, *database};

    std::vector<std::string> texts() {
        std::vector<std::string> texts;
        for (const auto& row : read(dir.file("q.db"), "SELECT query FROM Approval ORDER BY rowid"))
            texts.push_back(row[0].value_or(""));
        return texts;
    }
};

TEST_F(DeferredRisks, ARangeReadBeforeTheRisksAreMadeShowsTheRisksTheWorkerMakes) {
    const std::shared_ptr<const KeptListing> kept = listing();
    const std::string before = listedRows(*database, *kept, 0, 8);
    EXPECT_FALSE(kept->risks->ready());

    worker.analyse(kept);
    kept->risks->wait();
    EXPECT_EQ(listedRows(*database, *kept, 0, 8), before);

    // And each is the analysis of the row's own text as stored.
    const nlohmann::json rows = nlohmann::json::parse(before);
    const std::vector<std::string> stored = texts();
    ASSERT_EQ(rows.size(), stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const sqltext::Analysis expected = sqltext::analyse(stored[i]);
        EXPECT_EQ(rows[i]["query"], stored[i]);
        EXPECT_EQ(rows[i]["risk"], sqltext::codeOf(expected.level)) << stored[i];
        EXPECT_EQ(kept->risks->rows()[i], expected) << stored[i];
    }
    EXPECT_EQ(kept->risks->levels(), (LevelCounts{3, 0, 5})) << "low, moderate, high";
    EXPECT_EQ(rows[2]["idhex"], "61ff62");
}

TEST_F(DeferredRisks, WhatNeedsEveryRowsRiskWaitsForThem) {
    const std::shared_ptr<const KeptListing> kept = listing();
    EXPECT_EQ(nlohmann::json::parse(*listingSummary(*kept).text).count("levels"), 0U);
    EXPECT_NE(listingSummary(*kept).tag, kept->tag) << "the summary with the counts must be answered later";

    worker.analyse(kept);
    // Made on another thread while these wait.
    const KeptListing high = narrowedListing(*database, *kept, ListingFilter{{}, sqltext::Level::High, {}}, nullptr);
    EXPECT_EQ(high.rowCount(), 5U);
    EXPECT_EQ(listingSummary(*kept).tag, kept->tag);
    EXPECT_EQ(nlohmann::json::parse(*listingSummary(*kept).text)["levels"],
              nlohmann::json::parse(R"({"high":5,"moderate":0,"low":3})"));
}

}  // namespace
}  // namespace velmarin
