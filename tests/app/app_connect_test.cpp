// Connecting App to a database: the default file, the open-file dialog, the
// failures with their log lines and dialogs, reconnection and shut-down.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/app_fixture.hpp"

namespace velmarin {
namespace {

using testing::AppFixture;
using testing::approvalTable;
using testing::openDescriptorsTo;
using Messages = std::vector<std::string>;

// Drives a real App against real files in a temporary folder and checks what a caller and a user
// can observe: the returned bool, the log lines, the recorded dialogs, and whether file handles
// stay open. A typical test prepares a path, scripts the answer of the open-file dialog if one is
// needed, connects, and then compares the log and dialogs with exact texts. Listing the pending
// queries afterwards tells which file, if any, is connected. The log and dialog recorders gather
// entries across calls, so a test clears the log between the connect step and the step it wants to
// judge.
class AppConnect : public AppFixture {
protected:
    // The tests compare this with the path App logs, so it has to be the same text App builds from
    // the working directory and not merely another spelling of the same file.
    std::string defaultPath() const { return dir.file("queries.db"); }

    bool connect(const std::string& path) { return testing::openAsRequested(app, path); }

    // The ASSERT guards the indexing below it, but in a void helper it leaves only the helper; the
    // calling test carries on. The count covers the dialogs recorded so far, so this suits a test
    // that has caused exactly one.
    void expectConnectionErrorDialog(const std::string& message) {
        auto shown = dialogs.messageDialogs();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].type, shell::MessageDialogType::Error);
        EXPECT_EQ(shown[0].title, "Bağlantı Hatası");
        EXPECT_EQ(shown[0].message, message);
    }
};

TEST_F(AppConnect, DialogsGoThroughTheContextGivenAtStartup) {
    App unstarted;
    EXPECT_FALSE(unstarted.PickDatabase()) << "without a context no dialog can be shown";
    // Both picks answer false, so the return value cannot tell them apart. The number of recorded
    // dialogs does: none before startup, one after it.
    EXPECT_TRUE(dialogs.openFileDialogs().empty());
    unstarted.startup(dialogs);
    EXPECT_FALSE(unstarted.PickDatabase());
    EXPECT_EQ(dialogs.openFileDialogs().size(), 1u);
}

struct DefaultPathCase {
    std::string name;
    // Runs before the question is asked, so it may create anything at that path or leave it empty.
    std::function<void(const std::filesystem::path&)> prepare;  // gets the default path
    bool exists;
    // Test names show the case, not its bytes.
    friend void PrintTo(const DefaultPathCase& c, std::ostream* out) { *out << c.name; }
};

class HasDefaultDB : public AppConnect, public ::testing::WithParamInterface<DefaultPathCase> {};

TEST_P(HasDefaultDB, TellsWhetherAnythingIsThere) {
    GetParam().prepare(defaultPath());
    EXPECT_EQ(app.HasDefaultDB(), GetParam().exists);
    // Asking is silent: even a missing file is an ordinary answer here, with no log line and no
    // dialog.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(dialogs.messageDialogs().empty());
}

// The answer is about existence, not about being a usable database: an empty file and a folder
// both count. A link is followed, so one whose target "gone.db" was never made counts as nothing
// there.
INSTANTIATE_TEST_SUITE_P(
    Cases, HasDefaultDB,
    ::testing::Values(
        DefaultPathCase{"Nothing", [](const auto&) {}, false},
        DefaultPathCase{"Database", [](const auto& p) { testing::RawConnection(p).run("create table t(x)"); }, true},
        DefaultPathCase{"EmptyFile", [](const auto& p) { std::ofstream{p}; }, true},
        DefaultPathCase{"Folder", [](const auto& p) { std::filesystem::create_directory(p); }, true},
        DefaultPathCase{"DanglingLink",
                        [](const auto& p) { std::filesystem::create_symlink(p.parent_path() / "gone.db", p); }, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(AppConnect, HasDefaultDBLooksAgainOnEveryCall) {
    EXPECT_FALSE(app.HasDefaultDB());
    // Constructing the stream already creates the file, so nothing has to be written or closed
    // before the second look.
    std::ofstream created(defaultPath());
    EXPECT_TRUE(app.HasDefaultDB());
}

TEST_F(AppConnect, LoadDefaultDBCreatesAMissingFileWhoseListingsThenFail) {
    EXPECT_TRUE(app.LoadDefaultDB());
    EXPECT_TRUE(std::filesystem::exists(defaultPath()));
    // SQLite writes no header until something is stored, so a size of 0 shows that connecting
    // created no table. That is why the listings below fail with "no such table".
    EXPECT_EQ(std::filesystem::file_size(defaultPath()), 0u);
    EXPECT_EQ(log.messages(),
              (Messages{"Attempting to connect to SQLite at: " + defaultPath(), "DB Connected successfully."}));
    EXPECT_TRUE(dialogs.messageDialogs().empty());

    log.clear();
    const std::string missing = "SQL logic error: no such table: Approval (1)";
    EXPECT_EQ(failureOf([&] { app.GetPendingQueries(); }), missing);
    EXPECT_EQ(failureOf([&] { app.GetApprovedQueries(); }), missing);
    EXPECT_EQ(log.messages(), (Messages{"Query Error: " + missing, "Query Error: " + missing}));
}

TEST_F(AppConnect, WithoutAWorkingDirectoryTheBareNameIsUsed) {
    std::filesystem::create_directory(dir.file("gone"));
    // The folder must be entered before it is removed. The process then stands in a folder without
    // a path, so no full path can be built and the log shows plain "queries.db"; no file can be
    // created there either, hence error 14.
    std::filesystem::current_path(dir.file("gone"));
    std::filesystem::remove(dir.file("gone"));

    EXPECT_FALSE(app.HasDefaultDB());
    EXPECT_FALSE(app.LoadDefaultDB());
    EXPECT_EQ(log.messages(), (Messages{"Attempting to connect to SQLite at: queries.db",
                                        "db.Ping error: unable to open database file (14)"}));
    expectConnectionErrorDialog("Veritabanına erişilemedi: unable to open database file (14)");
}

struct UnopenableCase {
    std::string name;
    // Makes the situation and answers the path to connect to.
    std::function<std::string(const testing::TempDir&)> prepare;
    // Test names show the case, not its bytes.
    friend void PrintTo(const UnopenableCase& c, std::ostream* out) { *out << c.name; }
};

class ConnectFailure : public AppConnect, public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(ConnectFailure, LogsShowsTheDialogAndAnswersFalse) {
    std::string target = GetParam().prepare(dir);
    EXPECT_FALSE(connect(target));
    EXPECT_EQ(log.messages(), (Messages{"Attempting to connect to SQLite at: " + target,
                                        "db.Ping error: unable to open database file (14)"}));
    expectConnectionErrorDialog("Veritabanına erişilemedi: unable to open database file (14)");
    // With no connection a listing answers an empty array and does not throw, so "[]" here means
    // the failed target was not kept.
    EXPECT_EQ(pending(), "[]") << "nothing is connected";
}

// Two routes to the same error 14: a path that exists but is a folder, and a file whose parent
// "no" does not exist. SQLite creates a missing file but not a missing folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectFailure,
    ::testing::Values(UnopenableCase{"Folder",
                                     [](const testing::TempDir& d) {
                                         std::filesystem::create_directory(d.file("folder.db"));
                                         return d.file("folder.db");
                                     }},
                      UnopenableCase{"MissingFolder", [](const testing::TempDir& d) { return d.file("no/such.db"); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(AppConnect, LoadDefaultDBOnAFolderFails) {
    std::filesystem::create_directory(defaultPath());
    // True here and false on the next line: a positive answer does not promise that the path can
    // be opened.
    EXPECT_TRUE(app.HasDefaultDB());
    EXPECT_FALSE(app.LoadDefaultDB());
    EXPECT_EQ(log.messages(), (Messages{"Attempting to connect to SQLite at: " + defaultPath(),
                                        "db.Ping error: unable to open database file (14)"}));
    expectConnectionErrorDialog("Veritabanına erişilemedi: unable to open database file (14)");
}

TEST_F(AppConnect, PickDatabaseAsksWithTheTitleAndOneFilter) {
    app.PickDatabase();
    auto opened = dialogs.openFileDialogs();
    ASSERT_EQ(opened.size(), 1u);
    // Refers into the local vector, so the size check has to come first.
    const shell::OpenFileDialogOptions& asked = opened[0];
    EXPECT_EQ(asked.title, "SQLite Veritabanı Seç");
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].displayName, "SQLite Veritabanları");
    EXPECT_EQ(asked.filters[0].pattern, "*.db;*.sqlite;*.sqlite3");
    EXPECT_EQ(asked.defaultDirectory, "");
    EXPECT_EQ(asked.defaultFilename, "");
    EXPECT_FALSE(asked.showHiddenFiles || asked.canCreateDirectories || asked.resolvesAliases ||
                 asked.treatPackagesAsDirectories);
}

TEST_F(AppConnect, PickDatabaseCancelledAnswersFalseQuietly) {
    // The answer is a path followed by an error text. Both empty means cancelled, a path alone
    // means chosen, and an error alone means the dialog failed.
    dialogs.answerOpenFile({"", ""});
    EXPECT_FALSE(app.PickDatabase());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(dialogs.messageDialogs().empty());
    EXPECT_EQ(pending(), "[]") << "nothing is connected";
}

// The user chose a file the dialog could not hand over: unlike a cancel,
// that is told, in the log and to the user.
TEST_F(AppConnect, PickDatabaseWhoseDialogFailedLogsItAndShowsAnErrorDialog) {
    dialogs.answerOpenFile({"", "the chosen file is not on a local file system"});
    EXPECT_FALSE(app.PickDatabase());
    // The dialog's own reason goes to the log only; the user sees a fixed text without it.
    EXPECT_EQ(log.messages(), (Messages{"The open-file dialog failed: the chosen file is not on a local file system"}));
    const std::vector<shell::MessageDialogOptions> shown = dialogs.messageDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].type, shell::MessageDialogType::Error);
    EXPECT_EQ(shown[0].title, "Dosya Seçilemedi");
    EXPECT_EQ(shown[0].message, "Seçilen dosya açılamadı. Bu bilgisayardaki bir SQLite veritabanı dosyası seçin.");
    EXPECT_EQ(pending(), "[]") << "nothing is connected";
}

TEST_F(AppConnect, PickedTextFileConnectsButEveryListingFails) {
    std::string notes = dir.file("notes.db");
    const std::string text = "These are notes, not a database.\n";
    // The temporary stream is destroyed at the end of this statement, which flushes the text to
    // disk before App opens the file.
    std::ofstream(notes) << text;
    dialogs.answerOpenFile({notes, ""});
    // Connecting succeeds because SQLite does not read the header on opening; the first statement
    // that needs the content reports error 26.
    EXPECT_TRUE(app.PickDatabase());

    log.clear();
    EXPECT_EQ(failureOf([&] { app.GetPendingQueries(); }), "file is not a database (26)");
    EXPECT_EQ(log.messages(), (Messages{"Query Error: file is not a database (26)"}));
    std::ifstream in(notes);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), text) << "the file is left as it was";
}

TEST_F(AppConnect, ReconnectingReadsTheNewFileAndClosesTheOldHandle) {
    std::string a = connectTo("a.db", approvalTable("('a1', 'qa', 0)"));
    // Without this baseline the later count of 0 would also pass if the handle had never been
    // counted.
    ASSERT_EQ(openDescriptorsTo(a), 1);
    std::string b = makeDatabase("b.db", approvalTable("('b1', 'qb', 0)"));
    dialogs.answerOpenFile({b, ""});
    EXPECT_TRUE(app.PickDatabase());

    EXPECT_EQ(pending(), R"([{"id":"b1","query":"qb","approved":0}])");
    EXPECT_EQ(openDescriptorsTo(a), 0) << "the replaced handle is closed";
}

TEST_F(AppConnect, FailedReconnectKeepsTheConnectedFile) {
    std::string a = connectTo("a.db", approvalTable("('a1', 'qa', 0)"));
    std::filesystem::create_directory(dir.file("b.db"));

    // A failed connect must leave the current connection alone: the handle to a.db stays open and
    // its rows are still listed.
    EXPECT_FALSE(connect(dir.file("b.db")));
    EXPECT_EQ(openDescriptorsTo(a), 1);
    EXPECT_EQ(pending(), R"([{"id":"a1","query":"qa","approved":0}])");
}

TEST_F(AppConnect, ShutdownWithoutADatabaseDoesNothing) {
    app.shutdown(dialogs);
    // Still "[]", unlike after shutting down a connected App, where the same listing fails as
    // closed.
    EXPECT_EQ(pending(), "[]");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AppConnect, ShutdownClosesTheConnectedHandleOnce) {
    std::string a = connectTo("a.db", approvalTable("('a1', 'qa', 0)"));
    ASSERT_EQ(openDescriptorsTo(a), 1);

    app.shutdown(dialogs);
    EXPECT_EQ(openDescriptorsTo(a), 0);
    EXPECT_TRUE(log.lines().empty());
    // The closed file stays the connected one: calls still running, or made
    // after, fail rather than reopen it.
    EXPECT_EQ(failureOf([&] { app.GetPendingQueries(); }), "sql: database is closed");

    app.shutdown(dialogs);  // a second close finds nothing left to close
    EXPECT_EQ(openDescriptorsTo(a), 0);
}

}  // namespace
}  // namespace velmarin
