// What a connection leaves behind when another file is connected: the tags
// of its listings name nothing any more, whether the page asks for their
// rows or approves them, even where the new file lists the very same text,
// and a listing that was still running on it is kept with it alone.

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <nlohmann/json.hpp>

#include "support/app_fixture.hpp"

namespace velmarin {
namespace {

using namespace std::chrono_literals;
using testing::approvalTable;
using testing::Cell;
using testing::RawConnection;
using testing::StoreFixture;
using Messages = std::vector<std::string>;
using Rows = std::vector<std::vector<Cell>>;

std::string tagOf(const RangedListing& listing) {
    return nlohmann::json::parse(*listing.summary.text)["tag"];
}

std::string notKept(const std::string& tag) {
    return "the listing \"" + tag + "\" is no longer kept; list again";
}

class StoreReconnect : public StoreFixture {
protected:
    Rows rowsOf(const std::string& file) { return read(file, "SELECT id, approved FROM Approval ORDER BY rowid"); }

    // Asks for rows of the pending listing tagged tag, then approves it;
    // both must be refused, each with its log line.
    void expectRefused(ApprovalStore& connected, const std::string& tag) {
        log.clear();
        EXPECT_EQ(failureOf([&] { connected.listingRows(tag, 0, 10); }), notKept(tag));
        EXPECT_EQ(failureOf([&] { connected.approveListing(tag); }), notKept(tag));
        EXPECT_EQ(log.messages(), (Messages{"Range Error: " + notKept(tag), "ApproveListing Error: " + notKept(tag)}));
    }
};

// The file connected next: another one with the same rows, or the same one
// connected again.
struct NextFileCase {
    std::string name;
    bool sameFile;
    friend void PrintTo(const NextFileCase& c, std::ostream* out) { *out << c.name; }
};

class ListingsOfTheFileConnectedBefore : public StoreReconnect, public ::testing::WithParamInterface<NextFileCase> {};

TEST_P(ListingsOfTheFileConnectedBefore, AreRefusedAndChangeNeitherFile) {
    const std::string table = approvalTable("('1', 'a', 0), ('2', 'b', 0), ('3', 'c', 1)");
    const Rows unchanged = {{"1", "0"}, {"2", "0"}, {"3", "1"}};
    const std::string first = connectTo("first.db", table);
    const std::string pendingTag = tagOf(store.pendingListing());
    const std::string approvedTag = tagOf(store.approvedListing());

    const std::string next = GetParam().sameFile ? first : connectTo("next.db", table);
    if (GetParam().sameFile) {
        ASSERT_NO_THROW(store.connect(first));
        log.clear();
    }
    // The new connection lists the very same text, under tags of its own.
    const RangedListing pendingNow = store.pendingListing();
    EXPECT_EQ(pendingNow.rowCount, 2u);
    EXPECT_NE(tagOf(pendingNow), pendingTag);
    EXPECT_NE(tagOf(store.approvedListing()), approvedTag);

    expectRefused(store, pendingTag);
    EXPECT_EQ(failureOf([&] { store.listingRows(approvedTag, 0, 10); }), notKept(approvedTag));
    EXPECT_EQ(rowsOf(first), unchanged);
    EXPECT_EQ(rowsOf(next), unchanged);

    // Its own listings are served and approved, in it alone.
    EXPECT_EQ(*store.listingRows(tagOf(pendingNow), 1, 1).text,
              R"([{"id":"2","query":"b","approved":0,"risk":"low","findings":[]}])");
    store.approveListing(tagOf(pendingNow));
    EXPECT_EQ(rowsOf(next), (Rows{{"1", "1"}, {"2", "1"}, {"3", "1"}}));
    if (!GetParam().sameFile) {
        EXPECT_EQ(rowsOf(first), unchanged);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ListingsOfTheFileConnectedBefore,
                         ::testing::Values(NextFileCase{"AnotherFileWithTheSameRows", false},
                                           NextFileCase{"TheSameFileAgain", true}),
                         [](const auto& info) { return info.param.name; });

// A listing that began on the first file and finishes after the second is
// connected answers the first file's rows, and is kept with that file: its
// tag names nothing under the second. Another connection's exclusive lock
// holds the listing in its lock wait while the second file is connected.
TEST_F(StoreReconnect, AListingStillRunningWhenAnotherFileIsConnectedIsKeptWithItsOwnFile) {
    const std::string first = makeDatabase("first.db", approvalTable("('1', 'a', 0), ('2', 'b', 0), ('3', 'c', 0)"));
    const std::string second = makeDatabase("second.db", approvalTable("('1', 'a', 0)"));
    ApprovalStore waiting{30s};  // only the lock's release ends the wait
    ASSERT_NO_THROW(waiting.connect(first));
    RawConnection holder(first);
    holder.run("BEGIN EXCLUSIVE");

    std::future<RangedListing> running = std::async(std::launch::async, [&] { return waiting.pendingListing(); });
    ASSERT_EQ(running.wait_for(300ms), std::future_status::timeout) << "the listing waits for the lock";
    ASSERT_NO_THROW(waiting.connect(second));
    holder.run("ROLLBACK");
    const RangedListing onFirst = running.get();
    ASSERT_EQ(onFirst.rowCount, 3u) << "the listing read the file connected when it began";

    const RangedListing onSecond = waiting.pendingListing();
    EXPECT_EQ(onSecond.rowCount, 1u);
    EXPECT_NE(tagOf(onSecond), tagOf(onFirst));
    expectRefused(waiting, tagOf(onFirst));
    EXPECT_EQ(rowsOf(first), (Rows{{"1", "0"}, {"2", "0"}, {"3", "0"}}));
    EXPECT_EQ(rowsOf(second), (Rows{{"1", "0"}}));
}

}  // namespace
}  // namespace velmarin
