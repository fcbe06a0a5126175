// A file's first listing answers its first rows before the scan of every
// row has ended: with that scan held back on a real file, the first rows
// must arrive, in the listing's order, and nothing that needs every row may
// be made of them; once the scan is let go, the store tells so and the
// listing is whole.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "support/app_fixture.hpp"
#include "support/faulty_disk.hpp"

namespace velmarin {
namespace {

using testing::FaultyDisk;

constexpr int kRows = 100000;

// The store, told when a file's whole listings are made.
class FirstRows : public testing::StoreFixture {
protected:
    FirstRows() {
        store.observeWholeListings([this] {
            {
                std::lock_guard lock(mutex_);
                whole_ = true;
            }
            told_.notify_all();
        });
    }

    // A file of kRows rows, every tenth approved, connected through the
    // VFS that can hold its reads.
    void connectLongQueue(const std::string& journalMode) {
        const std::string file = makeDatabase(
            "q.db",
            "PRAGMA journal_mode = " + journalMode +
                "; CREATE TABLE Approval (id, query, approved);"
                "INSERT INTO Approval WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " +
                std::to_string(kRows) + ") SELECT x, 'SELECT ' || x, x % 10 = 0 FROM n;");
        store.connect(FaultyDisk::uriOf(file));
    }

    bool toldWhole() {
        std::lock_guard lock(mutex_);
        return whole_;
    }

    bool waitUntilWhole() {
        std::unique_lock lock(mutex_);
        return told_.wait_for(lock, std::chrono::seconds(60), [&] { return whole_; });
    }

    static nlohmann::json parse(const json::JsonText& text) { return nlohmann::json::parse(*text.text); }

    FaultyDisk disk;

private:
    std::mutex mutex_;
    std::condition_variable told_;
    bool whole_ = false;
};

class FirstRowsInEachMode : public FirstRows, public ::testing::WithParamInterface<const char*> {};

TEST_P(FirstRowsInEachMode, ArriveWhileTheWholeScanIsHeld) {
    connectLongQueue(GetParam());
    disk.holdReadsBut(std::this_thread::get_id());

    const nlohmann::json first = parse(store.pendingListing().summary);
    ASSERT_TRUE(disk.waitUntilReadHeld()) << "the whole scan runs on a thread of its own";
    EXPECT_EQ(first["whole"], false);
    EXPECT_FALSE(first.contains("levels"));
    const nlohmann::json rows = parse(store.listingRows(first["tag"], 0, 50));
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows[0]["id"], "1");
    EXPECT_EQ(rows[8]["id"], "9");
    EXPECT_EQ(rows[9]["id"], "11") << "the pending rows in the listing's order";
    EXPECT_EQ(rows[9]["risk"], "low");
    EXPECT_EQ(parse(store.pendingListing().summary)["tag"], first["tag"]) << "answered again while the scan runs";
    EXPECT_NE(failureOf([&] { store.approveListing(first["tag"]); }).find("only the first rows"), std::string::npos)
        << "approve-all waits for the whole listing";
    EXPECT_NE(failureOf([&] { store.listingLevels(first["tag"]); }).find("only the first rows"), std::string::npos);
    EXPECT_FALSE(toldWhole());

    disk.letReadsGo();
    ASSERT_TRUE(waitUntilWhole());
    const nlohmann::json whole = parse(store.pendingListing().summary);
    EXPECT_FALSE(whole.contains("whole"));
    EXPECT_EQ(whole["count"], kRows - kRows / 10);
    EXPECT_EQ(parse(store.listingRows(whole["tag"], 0, 50)), rows) << "the first rows are the whole listing's first";
    EXPECT_EQ(parse(store.approvedListing().summary)["count"], kRows / 10);
    EXPECT_EQ(parse(store.listingLevels(whole["tag"]))["low"], kRows - kRows / 10);
    EXPECT_EQ(store.approveListing(whole["tag"]).count, static_cast<std::size_t>(kRows - kRows / 10));
}

INSTANTIATE_TEST_SUITE_P(JournalModes, FirstRowsInEachMode, ::testing::Values("wal", "delete"));

// A listing that needs every row (a search) waits for the whole scan,
// and a queue no longer than the first rows is whole at once.
TEST_F(FirstRows, NarrowingWaitsForTheWholeScanAndAShortQueueIsWholeAtOnce) {
    connectLongQueue("wal");
    const nlohmann::json first = parse(store.pendingListing().summary);
    ASSERT_EQ(first["whole"], false);
    ListingFilter words;
    words.text = "SELECT 99999";
    const nlohmann::json found = parse(store.pendingListingFiltered(words).summary);
    EXPECT_EQ(found["count"], 1);
    EXPECT_EQ(found["total"], kRows - kRows / 10);

    connectTo("short.db", testing::approvalTable("('a', 'SELECT 1', 0), ('b', 'SELECT 2', 1)"));
    const nlohmann::json shortQueue = parse(store.pendingListing().summary);
    EXPECT_FALSE(shortQueue.contains("whole"));
    EXPECT_EQ(shortQueue["count"], 1);
}

}  // namespace
}  // namespace velmarin
