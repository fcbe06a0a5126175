#include "desktop/app_bindings.hpp"

#include <filesystem>
#include <fstream>

#include <glib.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include "support/app_fixture.hpp"
#include "support/stand_in_dialogs.hpp"

namespace velmarin {
namespace {

class AppBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() / ("velmarin-app-bindings-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        app.startup(dialogs);
        bindApp(bindings, app);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    bool connect(const std::string& path) { return testing::openAsRequested(app, path); }

    shell::CallResult call(const char* name, const std::string& args = "[]") {
        return bindings.call(std::string("main.App.") + name, nlohmann::json::parse(args));
    }

    // A database file with an Approval table holding the rows given as SQL.
    std::string databaseWith(const char* rows) {
        std::string path = (folder / "approvals.db").string();
        sqlite3* handle = nullptr;
        EXPECT_EQ(sqlite3_open(path.c_str(), &handle), SQLITE_OK);
        std::string sql = std::string("CREATE TABLE Approval (id TEXT, query TEXT, approved INTEGER);") + rows;
        EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(handle);
        return path;
    }

    std::filesystem::path folder;
    testing::StandInDialogs dialogs;  // the open-file dialog is cancelled
    // No state folder; its decision log in a folder of its own, which
    // outlives the test's folder.
    testing::TempDir logFolder;
    App app{std::filesystem::path(), logFolder.file("decisions.sqlite")};
    shell::Bindings bindings;
};

TEST_F(AppBindingsTest, BindsExactlyThePageOperations) {
    EXPECT_EQ(bindings.names(), (std::vector<std::string>{"main.App.AboutProgram",
                                                          "main.App.ApprovalsTotal",
                                                          "main.App.ApproveAll",
                                                          "main.App.ApproveListing",
                                                          "main.App.ApproveListingExceptHigh",
                                                          "main.App.ApproveListingWithPreview",
                                                          "main.App.ApprovedListing",
                                                          "main.App.ApprovedListingFiltered",
                                                          "main.App.ClearTarget",
                                                          "main.App.ConnectRecentFile",
                                                          "main.App.DecisionHistory",
                                                          "main.App.DecisionHistoryRows",
                                                          "main.App.DecisionLogState",
                                                          "main.App.ExportDecisions",
                                                          "main.App.FindingTexts",
                                                          "main.App.GetApprovedQueries",
                                                          "main.App.GetConnectedFile",
                                                          "main.App.GetPendingQueries",
                                                          "main.App.GetRecentFiles",
                                                          "main.App.GetTarget",
                                                          "main.App.HasDefaultDB",
                                                          "main.App.ListingLevels",
                                                          "main.App.ListingRows",
                                                          "main.App.LoadDefaultDB",
                                                          "main.App.PendingListing",
                                                          "main.App.PendingListingFiltered",
                                                          "main.App.PendingListingOfLevel",
                                                          "main.App.PendingShapes",
                                                          "main.App.PickDatabase",
                                                          "main.App.PickTarget",
                                                          "main.App.PreviewQuery",
                                                          "main.App.RejectListing",
                                                          "main.App.SetApproval",
                                                          "main.App.SetApprovalOfIdBytes",
                                                          "main.App.SetApprovalOfIdBytesWithPreview",
                                                          "main.App.SetApprovalOfIdBytesWithReason",
                                                          "main.App.SetApprovalWithPreview",
                                                          "main.App.SetApprovalWithReason",
                                                          "main.App.ShapeRows",
                                                          "main.App.ShortEffectsOf",
                                                          "main.App.TakeBack",
                                                          "main.App.TakeOpenRequest",
                                                          "main.App.VerifyDecisionLog",
                                                          "main.App.VerifyDecisionLogWithCheckpoint"}));
}

TEST_F(AppBindingsTest, WithoutADatabase) {
    EXPECT_EQ(call("GetPendingQueries").json(), "[]");
    EXPECT_EQ(call("GetApprovedQueries").json(), "[]");
    EXPECT_EQ(call("SetApproval", R"(["1", 1])").json(), R"({"decided":0})");
    EXPECT_EQ(call("ApproveAll").json(), R"({"decided":0})");
    EXPECT_EQ(call("SetApprovalOfIdBytes", R"(["ff", 1])").json(), R"({"decided":0})");
    EXPECT_EQ(call("GetConnectedFile").json(), "null");
    EXPECT_EQ(call("PendingListing").json(),
              R"({"tag":")" + call("PendingListing").tag + R"(","count":0,"levels":{"high":0,"moderate":0,"low":0}})");
    EXPECT_EQ(call("PickDatabase").json(), "false");
    EXPECT_EQ(dialogs.openFileDialogs().size(), 1u) << "false because the dialog was cancelled";
    EXPECT_EQ(call("GetRecentFiles").json(), "[]") << "an App without a state folder remembers nothing";
    EXPECT_EQ(call("ConnectRecentFile", R"(["/tmp/x.db"])").json(), "false");
    EXPECT_EQ(call("TakeOpenRequest").json(), R"({"connected":false,"restored":false})");
    EXPECT_EQ(call("GetTarget").json(), "null");
    EXPECT_EQ(call("PickTarget").json(), "false");
    EXPECT_EQ(call("PreviewQuery", R"(["DELETE FROM t"])").json(), "null");
    EXPECT_EQ(call("ApprovalsTotal", R"(["0123456789abcdef"])").json(), "null");
}

// The About box's facts: the program, and where this App keeps the files
// it was given, the settings in the user's XDG config folder.
TEST_F(AppBindingsTest, AboutProgramNamesTheVersionLicenceAndTheFilesPlaces) {
    App remembering{folder / "state", (folder / "log.sqlite").string()};
    const nlohmann::json about = nlohmann::json::parse(*remembering.AboutProgram().text);
    EXPECT_EQ(about["name"], "Kelvora Sorgu Onaylayıcı (velmarin)");
    EXPECT_EQ(about["version"], VELMARIN_VERSION);
    EXPECT_NE(about["licence"].get<std::string>().find("Kelvora"), std::string::npos);
    EXPECT_EQ(about["decisionLog"], (folder / "log.sqlite").string());
    EXPECT_EQ(about["recentFilesFolder"], (folder / "state").string());
    EXPECT_EQ(about["settingsFolder"], (std::filesystem::path(g_get_user_config_dir()) / "velmarin").string());

    // Through the binding, from an App that keeps no recent files.
    const nlohmann::json bound = nlohmann::json::parse(call("AboutProgram").json());
    EXPECT_EQ(bound["recentFilesFolder"], "");
    EXPECT_EQ(bound["decisionLog"], logFolder.file("decisions.sqlite"));
}

TEST_F(AppBindingsTest, HasDefaultDBLooksInTheWorkingDirectory) {
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    std::string before = call("HasDefaultDB").json();
    std::ofstream(folder / "queries.db").put('\0');
    std::string after = call("HasDefaultDB").json();
    std::filesystem::current_path(previous);
    EXPECT_EQ(before, "false");
    EXPECT_EQ(after, "true");
}

TEST_F(AppBindingsTest, ListsAndChangesThroughTheBindings) {
    ASSERT_TRUE(connect(databaseWith("INSERT INTO Approval VALUES ('1', 'SELECT 1', 0), ('2', 'SELECT 2', 1);")));
    EXPECT_EQ(call("GetPendingQueries").json(), R"([{"id":"1","query":"SELECT 1","approved":0}])");

    EXPECT_EQ(call("SetApproval", R"(["1"])").error,
              "error parsing arguments: received 1 arguments to method 'main.App.SetApproval', expected 2");
    EXPECT_EQ(call("SetApproval", "[1, 1]").error, "error parsing arguments: type must be string, but is number");
    EXPECT_EQ(call("SetApproval", R"(["1", 1.5])").error,
              "error parsing arguments: type must be integer, but is number 1.5");
    EXPECT_EQ(call("GetPendingQueries").json(), R"([{"id":"1","query":"SELECT 1","approved":0}])");

    EXPECT_EQ(call("SetApproval", R"(["1", 1])").json(), R"({"decided":1,"seq":1})");
    EXPECT_EQ(call("GetPendingQueries").json(), "null");
    EXPECT_EQ(call("GetApprovedQueries").json(),
              R"([{"id":"1","query":"SELECT 1","approved":1},{"id":"2","query":"SELECT 2","approved":1}])");
    EXPECT_EQ(call("SetApproval", R"(["2", 0])").json(), R"({"decided":1,"seq":2})");
    EXPECT_EQ(call("GetApprovedQueries").json(), R"([{"id":"1","query":"SELECT 1","approved":1}])");
}

TEST_F(AppBindingsTest, ReadsAndApprovesAListingByItsTagThroughTheBindings) {
    ASSERT_TRUE(connect(databaseWith("INSERT INTO Approval VALUES ('1', 'a', 0), ('2', 'b', 0), ('3', 'c', 1);")));
    const nlohmann::json tag = nlohmann::json::parse(call("PendingListing").json())["tag"];
    EXPECT_EQ(call("ListingLevels", "[" + tag.dump() + "]").json(), R"({"high":0,"moderate":0,"low":2})");
    shell::CallResult listing = call("PendingListing");
    EXPECT_EQ(listing.tag, tag);
    EXPECT_EQ(listing.json(), R"({"tag":)" + tag.dump() + R"(,"count":2,"levels":{"high":0,"moderate":0,"low":2}})");
    EXPECT_EQ(call("ListingRows", "[" + tag.dump() + ", 1, 5]").json(),
              R"([{"id":"2","query":"b","approved":0,"risk":"low","findings":[]}])");
    EXPECT_EQ(call("ListingRows", "[" + tag.dump() + ", 1]").error,
              "error parsing arguments: received 2 arguments to method 'main.App.ListingRows', expected 3");
    EXPECT_EQ(call("ApproveListing", "[1]").error, "error parsing arguments: type must be string, but is number");
    EXPECT_EQ(call("ApproveListing", "[" + tag.dump() + "]").json(), R"({"decided":2})");
    EXPECT_EQ(call("GetPendingQueries").json(), "null");
}

TEST_F(AppBindingsTest, ListingsCarryTheirTagAndFailuresTheirText) {
    ASSERT_TRUE(connect(databaseWith("INSERT INTO Approval VALUES ('1', 'a', 0);")));
    shell::CallResult first = call("GetPendingQueries");
    shell::CallResult again = call("GetPendingQueries");
    EXPECT_EQ(first.tag.size(), 16u);
    EXPECT_EQ(again.tag, first.tag);
    EXPECT_EQ(again.result, first.result) << "an unchanged table answers the very same text";

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "approvals.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "DROP TABLE Approval", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    shell::CallResult failed = call("GetPendingQueries");
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, "SQL logic error: no such table: Approval (1)");
    EXPECT_EQ(call("SetApproval", R"(["1", 1])").error, "SQL logic error: no such table: Approval (1)");
    EXPECT_EQ(call("ApproveAll").error, "SQL logic error: no such table: Approval (1)");
}

TEST_F(AppBindingsTest, HooksAndInternalsAreNotCallable) {
    for (const char* name : {"startup", "shutdown", "requestOpen", "pageRestored", "connect", "ApproveListed"})
        EXPECT_EQ(call(name, "[]").error, std::string("no operation named 'main.App.") + name + "' is bound");
}

}  // namespace
}  // namespace velmarin
