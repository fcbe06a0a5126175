// What App tells the page on its own, through the shell's context: the level
// counts of each pending listing once its rows' risks are made, under the
// listing's tag, so that the page need not wait for its next refresh; and
// each file it connects.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "support/app_fixture.hpp"

namespace velmarin {
namespace {

using testing::approvalTable;
using testing::RawConnection;
using PageEvent = testing::StandInDialogs::PageEvent;

class PageEvents : public testing::AppFixture {
protected:
    // The events told after the first `since`.
    std::vector<PageEvent> toldSince(std::size_t since) {
        const std::vector<PageEvent> told = dialogs.pageEvents();
        return {told.begin() + static_cast<std::ptrdiff_t>(std::min(since, told.size())), told.end()};
    }

    static PageEvent counts(const std::string& tag, const std::string& levels) {
        return {"listingLevels", R"({"tag":")" + tag + R"(","levels":)" + levels + "}"};
    }

    static std::string tagOf(const json::JsonText& summary) {
        return nlohmann::json::parse(*summary.text).at("tag").get<std::string>();
    }
};

TEST_F(PageEvents, EachConnectTellsTheFilesFullPathAndName) {
    const std::string first = connectTo("q.db", approvalTable(""));
    const std::string second = connectTo("başka kuyruk.sqlite", approvalTable(""));
    const auto connected = [](const std::string& path) {
        const std::string full = std::filesystem::weakly_canonical(path).string();
        const std::string name = std::filesystem::path(full).filename().string();
        return PageEvent{"connectedFile", R"({"path":")" + full + R"(","name":")" + name + R"("})"};
    };
    EXPECT_EQ(dialogs.pageEvents(), (std::vector<PageEvent>{connected(first), connected(second)}));
    EXPECT_EQ(*app.GetConnectedFile().text, connected(second).detailJson);
}

TEST_F(PageEvents, EachPendingListingsCountsAreToldOnceMadeWhileAnotherProgramAddsRows) {
    const std::string file =
        connectTo("q.db", approvalTable("(1, 'DELETE FROM t', 0), (2, 'SELECT 2', 0), (3, 'SELECT 3', 1)"));
    std::size_t told = dialogs.pageEvents().size();

    const std::string tag = tagOf(app.PendingListing());
    ASSERT_TRUE(dialogs.waitUntilTold(told + 1));
    EXPECT_EQ(toldSince(told), (std::vector<PageEvent>{counts(tag, R"({"high":1,"moderate":0,"low":1})")}));
    // The summary asked for again carries them itself; nothing more is told.
    told = dialogs.pageEvents().size();
    EXPECT_EQ(tagOf(app.PendingListing()), tag);
    EXPECT_EQ(toldSince(told), std::vector<PageEvent>{});

    // Each row another program adds brings a listing of its own, whose
    // counts are told in turn.
    for (int added = 1; added <= 3; ++added) {
        RawConnection(file).run("INSERT INTO Approval VALUES (" + std::to_string(10 + added) + ", 'DROP TABLE t', 0);");
        const std::string next = tagOf(app.PendingListing());
        ASSERT_TRUE(dialogs.waitUntilTold(told + 1));
        EXPECT_NE(next, tag);
        EXPECT_EQ(toldSince(told), (std::vector<PageEvent>{counts(next, R"({"high":)" + std::to_string(1 + added) +
                                                                            R"(,"moderate":0,"low":1})")}));
        told = dialogs.pageEvents().size();
    }
}

TEST_F(PageEvents, NothingIsToldOnceShutDown) {
    connectTo("q.db", approvalTable("(1, 'SELECT 1', 0)"));
    const std::size_t told = dialogs.pageEvents().size();
    app.shutdown(dialogs);
    EXPECT_ANY_THROW(app.PendingListing());
    EXPECT_FALSE(dialogs.waitUntilTold(told + 1, std::chrono::milliseconds(200)));
}

}  // namespace
}  // namespace velmarin
