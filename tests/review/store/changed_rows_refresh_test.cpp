// A refresh after another program changed the file reads only what the
// file's write-ahead log says was written, yet lists exactly what a whole
// scan would: checked against a store freshly connected to the same file,
// after appended, deleted and changed rows and the store's own decisions,
// in both journal modes; and counted, so that an appended row read by a
// whole scan fails.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "support/app_fixture.hpp"

namespace velmarin {
namespace {

using testing::RawConnection;

class ChangedRowsRefresh : public testing::StoreFixture {
protected:
    // A file of rows rows in journalMode, every tenth approved but for the
    // last 200, which the program that queues queries has just added; with
    // a writer that keeps it open, as that program does.
    void connectQueue(int rows, const std::string& journalMode) {
        file = makeDatabase(
            "q.db",
            "PRAGMA journal_mode = " + journalMode +
                "; CREATE TABLE Approval (id, query, approved);"
                "INSERT INTO Approval WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
                std::to_string(rows) + ") SELECT x, 'SELECT ' || (1000000 + x), x % 10 = 0 AND x <= " +
                std::to_string(rows - 200) + " FROM n;");
        writer = std::make_unique<RawConnection>(file);
        store.connect(file);
        listBoth(store);
        // The log had no frame when the first listing was made: the first
        // change is read in a whole scan, and marks the log for the next.
        change("INSERT INTO Approval VALUES ('first', 'SELECT 1', 0)");
        listBoth(store);
    }

    void change(const std::string& sql) { writer->run(sql); }

    static nlohmann::json parse(const json::JsonText& text) { return nlohmann::json::parse(*text.text); }

    // Every row of both listings of a store, listed now.
    static nlohmann::json listBoth(ApprovalStore& listing) {
        nlohmann::json both = nlohmann::json::array();
        for (const RangedListing& kind : {listing.pendingListing(), listing.approvedListing()}) {
            const nlohmann::json summary = parse(kind.summary);
            both.push_back(parse(listing.listingRows(summary["tag"], 0, summary["count"].get<std::int64_t>())));
        }
        return both;
    }

    // Both listings as a store just connected to the file lists them.
    nlohmann::json asAWholeScanListsThem() {
        ApprovalStore fresh;
        fresh.connect(file);
        return listBoth(fresh);
    }

    std::string file;
    std::unique_ptr<RawConnection> writer;
};

TEST_F(ChangedRowsRefresh, ReadsARowAppendedToALongQueueAlone) {
    connectQueue(100000, "wal");
    const std::string approvedTag = parse(store.approvedListing().summary)["tag"];
    const std::int64_t listed = parse(store.pendingListing().summary)["count"];
    const std::uint64_t before = store.rowsRead();

    change("INSERT INTO Approval VALUES ('new', 'SELECT 2', 0)");
    const nlohmann::json pending = parse(store.pendingListing().summary);

    EXPECT_LT(store.rowsRead() - before, 1000u) << "a whole scan reads every one of the 100002 rows";
    EXPECT_EQ(pending["count"], listed + 1);
    EXPECT_EQ(parse(store.listingRows(pending["tag"], listed, 1))[0]["id"], "new");
    EXPECT_EQ(pending["levels"]["low"], listed + 1) << "the risks come with the refreshed listing";
    EXPECT_EQ(parse(store.approvedListing().summary)["tag"], approvedTag) << "the approved rows did not change";
}

struct ChangeCase {
    const char* name;
    std::string sql;
    friend void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }
};

class EachChange : public ChangedRowsRefresh,
                   public ::testing::WithParamInterface<std::tuple<const char*, ChangeCase>> {};

// Same-length texts and deleted rows at the edges of a page's rowids are
// what a cheaper check than a whole scan could miss.
TEST_P(EachChange, IsListedAsAWholeScanListsIt) {
    const auto& [journalMode, change] = GetParam();
    connectQueue(3000, journalMode);
    this->change(change.sql);
    EXPECT_EQ(listBoth(store), asAWholeScanListsThem());
    this->change("INSERT INTO Approval VALUES ('after', 'SELECT 3', 0)");
    EXPECT_EQ(listBoth(store), asAWholeScanListsThem()) << "and the next refresh";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, EachChange,
    ::testing::Combine(
        ::testing::Values("wal", "delete"),
        ::testing::Values(
            ChangeCase{"ARowDeletedInTheMiddle", "DELETE FROM Approval WHERE id = 1501"},
            ChangeCase{"TheLastRowDeleted", "DELETE FROM Approval WHERE id = 'first'"},
            ChangeCase{"TheFirstRowDeleted", "DELETE FROM Approval WHERE id = 1"},
            ChangeCase{"ATextChangedToOneOfTheSameLength",
                       "UPDATE Approval SET query = 'DELETE FROM tt' WHERE id = 1502"},
            ChangeCase{"AnIdChanged", "UPDATE Approval SET id = 'x' WHERE id = 1503"},
            ChangeCase{"ARowApproved", "UPDATE Approval SET approved = 1 WHERE id = 1504"},
            ChangeCase{"ARowDeletedAndOneAppended",
                       "DELETE FROM Approval WHERE id = 2999; INSERT INTO Approval VALUES ('n', 'SELECT 4', 0)"},
            ChangeCase{"ARowOfNeitherKind", "INSERT INTO Approval VALUES ('odd', 'SELECT 5', -1)"},
            ChangeCase{"ALongText", "INSERT INTO Approval VALUES ('long', 'SELECT ' || printf('%.9000c', 'x'), 0)"},
            ChangeCase{"ManyRowsAppended",
                       "INSERT INTO Approval WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                       "WHERE x < 500) SELECT 'a' || x, 'SELECT ' || x, 0 FROM n"})),
    [](const auto& info) { return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name; });

class OwnDecisions : public ChangedRowsRefresh, public ::testing::WithParamInterface<const char*> {};

TEST_P(OwnDecisions, FollowedByRefreshesListAsAWholeScan) {
    connectQueue(3000, GetParam());
    const std::vector<std::function<void()>> steps{
        [&] { store.setApproval("1201", true); },
        [&] { store.setApproval("1202", false); },
        [&] { change("INSERT INTO Approval VALUES ('later', 'SELECT 6', 0)"); },
        [&] { store.approveListing(parse(store.pendingListing().summary)["tag"]); },
        [&] { change("INSERT INTO Approval VALUES ('last', 'SELECT 7', 0)"); },
    };
    for (std::size_t step = 0; step < steps.size(); ++step) {
        steps[step]();
        EXPECT_EQ(listBoth(store), asAWholeScanListsThem()) << "after step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(JournalModes, OwnDecisions, ::testing::Values("wal", "delete"));

}  // namespace
}  // namespace velmarin
