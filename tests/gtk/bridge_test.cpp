// The page's calls into App through the real web view: each operation's
// exact JSON result, the argument rejections, the origin check, start-up
// before the first call, concurrent calls and replies for a reloaded page.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/app_fixture.hpp"
#include "support/log_capture.hpp"
#include "support/raw_sqlite.hpp"
#include "support/shell_fixture.hpp"

namespace velmarin::testing {
namespace {

using nlohmann::json;

const std::string kRows = approvalTable("('1', 'SELECT 1', 0), ('2', 'SELECT 2', 1), ('3', 'SELECT 3', 0)");

struct RoundTrip {
    const char* name;
    std::string database;    // SQL for queries.db in the working directory; empty: no file
    std::string pickedFile;  // what the open-file dialog answers ("" = cancelled)
    bool connectFirst;       // LoadDefaultDB before the call
    std::string call;
    json expected;                             // the settled outcome
    std::string check = {};                    // a query on queries.db after the call ...
    std::vector<std::vector<Cell>> rows = {};  // ... and its rows
    // Test names show the case, not its bytes.
    friend void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }
};

class RoundTripTest : public ShellFixture, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(RoundTripTest, SettlesWithTheOperationsResult) {
    const RoundTrip& c = GetParam();
    const std::string file = dir.file("queries.db");
    if (!c.database.empty()) RawConnection(file).run(c.database);
    if (!c.pickedFile.empty()) {
        RawConnection(dir.file(c.pickedFile)).run(approvalTable("('p', 'picked', 0)"));
        dialogs.answerOpenFile({dir.file(c.pickedFile), ""});
    }

    runShell([&](shell::gtk::testing::Controller& controller) {
        if (c.connectFirst) {
            ASSERT_EQ(settle(controller, "velmarin.main.App.LoadDefaultDB()"), json({{"result", true}}));
        }
        EXPECT_EQ(settle(controller, c.call), c.expected);
    });
    if (!c.check.empty()) {
        EXPECT_EQ(RawConnection(file).rows(c.check), c.rows);
    }
}

const json kNoList = json({{"result", json::array()}});
const json kNothingRead = json({{"result", nullptr}});

INSTANTIATE_TEST_SUITE_P(
    Operations, RoundTripTest,
    ::testing::Values(
        RoundTrip{"HasDefaultDBWithoutFile", "", "", false, "velmarin.main.App.HasDefaultDB()", {{"result", false}}},
        RoundTrip{"HasDefaultDBWithFile", kRows, "", false, "velmarin.main.App.HasDefaultDB()", {{"result", true}}},
        RoundTrip{"LoadDefaultDB", "", "", false, "velmarin.main.App.LoadDefaultDB()", {{"result", true}}},
        RoundTrip{"PickDatabaseCancelled", "", "", false, "velmarin.main.App.PickDatabase()", {{"result", false}}},
        RoundTrip{"PickDatabaseChosen",
                  "",
                  "picked.db",
                  false,
                  "velmarin.main.App.PickDatabase().then(() => velmarin.main.App.GetPendingQueries())",
                  {{"result", json::parse(R"([{"id":"p","query":"picked","approved":0}])")}}},
        RoundTrip{"PendingWithoutDatabase", "", "", false, "velmarin.main.App.GetPendingQueries()", kNoList},
        RoundTrip{"ApprovedWithoutDatabase", "", "", false, "velmarin.main.App.GetApprovedQueries()", kNoList},
        RoundTrip{"PendingOfAnEmptyTable", approvalTable(""), "", true, "velmarin.main.App.GetPendingQueries()",
                  kNothingRead},
        RoundTrip{"ApprovedOfAnEmptyTable", approvalTable(""), "", true, "velmarin.main.App.GetApprovedQueries()",
                  kNothingRead},
        // A listing that fails is a failure on the page, never an empty queue.
        RoundTrip{"PendingWithoutTable",
                  "CREATE TABLE Other (x);",
                  "",
                  true,
                  "velmarin.main.App.GetPendingQueries()",
                  {{"rejected", "SQL logic error: no such table: Approval (1)"}}},
        RoundTrip{"Pending",
                  kRows,
                  "",
                  true,
                  "velmarin.main.App.GetPendingQueries()",
                  {{"result", json::parse(R"([{"id":"1","query":"SELECT 1","approved":0},
                                               {"id":"3","query":"SELECT 3","approved":0}])")}}},
        RoundTrip{"Approved",
                  kRows,
                  "",
                  true,
                  "velmarin.main.App.GetApprovedQueries()",
                  {{"result", json::parse(R"([{"id":"2","query":"SELECT 2","approved":1}])")}}},
        RoundTrip{"SetApprovalApproves",
                  kRows,
                  "",
                  true,
                  "velmarin.main.App.SetApproval('1', 1)",
                  {{"result", {{"decided", 1}, {"seq", 1}}}},
                  "SELECT id, approved FROM Approval ORDER BY id",
                  {{"1", "1"}, {"2", "1"}, {"3", "0"}}},
        RoundTrip{"SetApprovalRejectsByDeleting",
                  kRows,
                  "",
                  true,
                  "velmarin.main.App.SetApproval('1', 0)",
                  {{"result", {{"decided", 1}, {"seq", 1}}}},
                  "SELECT id FROM Approval ORDER BY id",
                  {{"2"}, {"3"}}},
        RoundTrip{"SetApprovalOfNoRow",
                  kRows,
                  "",
                  true,
                  "velmarin.main.App.SetApproval('9', 1)",
                  {{"result", {{"decided", 0}}}},
                  "SELECT count(*) FROM Approval WHERE approved = 0",
                  {{"2"}}},
        RoundTrip{"ApproveAll",
                  kRows,
                  "",
                  true,
                  "velmarin.main.App.ApproveAll()",
                  {{"result", {{"decided", 2}}}},
                  "SELECT count(*) FROM Approval WHERE approved = 1",
                  {{"3"}}}),
    [](const auto& info) { return std::string(info.param.name); });

using BridgeTest = ShellFixture;

TEST_F(BridgeTest, RejectsWrongArgumentsWithTheirTextsAndChangesNothing) {
    const std::string file = dir.file("queries.db");
    RawConnection(file).run(kRows);
    const std::string kParse = "error parsing arguments: ";
    const std::pair<std::string, std::string> cases[] = {
        {"SetApproval('1')", kParse + "received 1 arguments to method 'main.App.SetApproval', expected 2"},
        {"SetApproval('1', 1, 2)", kParse + "received 3 arguments to method 'main.App.SetApproval', expected 2"},
        {"HasDefaultDB(1)", kParse + "received 1 arguments to method 'main.App.HasDefaultDB', expected 0"},
        {"ApproveAll('all')", kParse + "received 1 arguments to method 'main.App.ApproveAll', expected 0"},
        {"SetApproval(1, 1)", kParse + "type must be string, but is number"},
        {"SetApproval('1', '1')", kParse + "type must be integer, but is string"},
        {"SetApproval('1', 1.5)", kParse + "type must be integer, but is number 1.5"},
        {"SetApproval('1', true)", kParse + "type must be integer, but is boolean"},
    };
    runShell([&](shell::gtk::testing::Controller& controller) {
        ASSERT_EQ(settle(controller, "velmarin.main.App.LoadDefaultDB()"), json({{"result", true}}));
        for (const auto& [call, text] : cases) {
            EXPECT_EQ(settle(controller, "velmarin.main.App." + call), json({{"rejected", text}})) << call;
        }
    });
    EXPECT_EQ(RawConnection(file).rows("SELECT id, approved FROM Approval ORDER BY id"),
              (std::vector<std::vector<Cell>>{{"1", "0"}, {"2", "1"}, {"3", "0"}}));
}

TEST_F(BridgeTest, ThePageSeesExactlyTheBoundOperations) {
    const shell::WindowOptions bound = options();
    json expected = json::array();
    for (const std::string& name : bound.bindings.names()) {
        ASSERT_EQ(name.rfind("main.App.", 0), 0u) << name;
        expected.push_back(name.substr(std::string_view("main.App.").size()));
    }
    runShell([&](shell::gtk::testing::Controller& controller) {
        EXPECT_EQ(json::parse(controller.evaluate("return Object.keys(window.velmarin)").value), json({"main"}));
        EXPECT_EQ(json::parse(controller.evaluate("return Object.keys(velmarin.main.App).sort()").value), expected);
    });
}

TEST_F(BridgeTest, CallsWaitForStartupToPublishTheContext) {
    shell::WindowOptions slowStart = options();
    slowStart.onStartup = [this](shell::Context& context) {
        std::this_thread::sleep_for(1500ms);
        app.startup(context);
    };
    runShell(std::move(slowStart), [&](shell::gtk::testing::Controller& controller) {
        EXPECT_EQ(settle(controller, "velmarin.main.App.PickDatabase()"), json({{"result", false}}));
    });
    EXPECT_EQ(dialogs.openFileDialogs().size(), 1u);
}

// Whether a log message starts with `head` and ends with `tail`.
bool logged(const LogCapture& log, std::string_view head, std::string_view tail = {}) {
    const std::vector<std::string> messages = log.messages();
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& m) { return m.starts_with(head) && m.ends_with(tail); });
}

// A call the page's own bridge makes but that is not well formed settles its
// promise with the rejection; a message without an id, which nothing could
// settle, is logged.
TEST_F(BridgeTest, AMalformedCallIsRejectedAndAMessageWithoutAnIdIsLogged) {
    LogCapture log;
    runShell([&](shell::gtk::testing::Controller& controller) {
        EXPECT_EQ(settle(controller, "window.__velmarinBridge.call('main.App.HasDefaultDB', {})"),
                  json({{"rejected", "\"args\" is not an array"}}));
        EXPECT_TRUE(logged(log, "Rejected a malformed page call (id \"", "\"): \"args\" is not an array"));

        controller.evaluate("window.webkit.messageHandlers.velmarin.postMessage('{\"name\":1}'); return null");
        EXPECT_TRUE(eventually([&] {
            return logged(log,
                          "Dropped a page message that cannot be answered: the message has no \"id\" that is "
                          "a text of 1 to 256 bytes");
        }));
    });
}

// Start-up that fails leaves the page able to ask, and each call is told
// why it cannot be answered.
TEST_F(BridgeTest, AFailedStartUpRejectsEachCallWithItsText) {
    LogCapture log;
    shell::WindowOptions failing = options();
    failing.onStartup = [](shell::Context&) { throw std::runtime_error("the start-up went wrong"); };
    runShell(std::move(failing), [&](shell::gtk::testing::Controller& controller) {
        EXPECT_EQ(settle(controller, "velmarin.main.App.HasDefaultDB()"),
                  json({{"rejected", "the start-up went wrong"}}));
    });
    EXPECT_TRUE(logged(log, "The application's start-up failed: the start-up went wrong"));
}

// Records the members of every reply that reaches the page, sorted and
// joined ("id,result,tag"), in window.replies.
const char* kReplyRecorder =
    "window.replies = []; const settle = window.__velmarinBridge.settle;"
    "window.__velmarinBridge.settle = r => { window.replies.push(Object.keys(r).sort().join()); settle(r); };"
    "return null";

TEST_F(BridgeTest, AMultiMegabyteListingArrivesAndAnUnchangedOneIsNotSentAgain) {
    const std::string file = dir.file("queries.db");
    const int rows = 40000;
    RawConnection(file).run(
        approvalTable("") + "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(rows) +
        ") "
        "INSERT INTO Approval SELECT CAST(i AS TEXT), 'SELECT * FROM orders WHERE customer_id = ' || i || "
        "' AND note = ''' || printf('%080d', i) || '''', 0 FROM n;"
        "INSERT INTO Approval VALUES ('last', '</script>' || char(8232) || ' ş', 0);");
    const std::string listing = "velmarin.main.App.GetPendingQueries()";

    runShell([&](shell::gtk::testing::Controller& controller) {
        ASSERT_EQ(settle(controller, "velmarin.main.App.LoadDefaultDB()"), json({{"result", true}}));
        controller.evaluate(kReplyRecorder);

        const json first =
            json::parse(controller
                            .evaluate("window.first = await " + listing +
                                      ";"
                                      "return {rows: first.length, bytes: JSON.stringify(first).length, head: first[0],"
                                      "        tail: first[first.length - 1], replies}")
                            .value);
        EXPECT_EQ(first["rows"], rows + 1);
        EXPECT_GT(first["bytes"].get<int>(), 5'000'000) << "the listing is several megabytes";
        EXPECT_EQ(
            first["head"],
            json({{"id", "1"},
                  {"query", "SELECT * FROM orders WHERE customer_id = 1 AND note = '" + std::string(79, '0') + "1'"},
                  {"approved", 0}}));
        EXPECT_EQ(first["tail"], json({{"id", "last"}, {"query", "</script>\u2028 ş"}, {"approved", 0}}));
        EXPECT_EQ(first["replies"], json({"id,result,tag"}));

        // Nothing changed: the reply says so, and the page gets the very same value.
        EXPECT_EQ(json::parse(controller
                                  .evaluate("const again = await " + listing +
                                            "; return {same: again === window.first, reply: replies.at(-1)}")
                                  .value),
                  json({{"same", true}, {"reply", "id,unchanged"}}));

        // A row changed by another connection: the new listing is sent whole.
        RawConnection(file).run("UPDATE Approval SET approved = 1 WHERE id = '1'");
        EXPECT_EQ(json::parse(controller
                                  .evaluate("const changed = await " + listing +
                                            "; return {same: changed === window.first, rows: changed.length,"
                                            "          head: changed[0].id, reply: replies.at(-1)}")
                                  .value),
                  json({{"same", false}, {"rows", rows}, {"head", "2"}, {"reply", "id,result,tag"}}));

        // A new load of the page holds nothing yet, so it is sent the listing.
        controller.evaluate("location.reload()");
        ASSERT_TRUE(controller.waitForLoads(2, 20s));
        controller.evaluate(kReplyRecorder);
        EXPECT_EQ(
            json::parse(
                controller.evaluate("const fresh = await " + listing + "; return {rows: fresh.length, replies}").value),
            json({{"rows", rows}, {"replies", {"id,result,tag"}}}));
    });
}

TEST_F(BridgeTest, ACallWaitingOnItsDialogDoesNotHoldUpOthers) {
    dialogs.hold();
    runShell([&](shell::gtk::testing::Controller& controller) {
        controller.evaluate("window.picked = velmarin.main.App.PickDatabase(); return null");
        ASSERT_TRUE(dialogs.waitUntilOpened(1));
        EXPECT_EQ(settle(controller, "velmarin.main.App.HasDefaultDB()"), json({{"result", false}}));
        dialogs.release();
        EXPECT_EQ(settle(controller, "window.picked"), json({{"result", false}}));
    });
}

TEST_F(BridgeTest, ManyCallsAtOnceAllAnswerWhileADialogHoldsItsThread) {
    RawConnection(dir.file("queries.db")).run(kRows);
    dialogs.hold();
    runShell([&](shell::gtk::testing::Controller& controller) {
        ASSERT_EQ(settle(controller, "velmarin.main.App.LoadDefaultDB()"), json({{"result", true}}));
        controller.evaluate("window.picked = velmarin.main.App.PickDatabase(); return null");
        ASSERT_TRUE(dialogs.waitUntilOpened(1));
        // Far more calls than threads to run them, listings and checks mixed.
        const json answered = json::parse(
            controller
                .evaluate("const calls = [];"
                          "for (let i = 0; i < 400; ++i)"
                          "  calls.push(i % 2 ? velmarin.main.App.GetPendingQueries()"
                          "                   : velmarin.main.App.HasDefaultDB());"
                          "const results = await Promise.all(calls);"
                          "return {listed: results.filter((r, i) => i % 2 && r.map(row => row.id).join() === '1,3')"
                          "                       .length,"
                          "        found: results.filter((r, i) => i % 2 === 0 && r === true).length}")
                .value);
        EXPECT_EQ(answered, json({{"listed", 200}, {"found", 200}}));
        dialogs.release();
        EXPECT_EQ(settle(controller, "window.picked"), json({{"result", false}}));
    });
}

TEST_F(BridgeTest, AReplyForAPageSinceReloadedIsDropped) {
    dialogs.hold();
    runShell([&](shell::gtk::testing::Controller& controller) {
        controller.evaluate("velmarin.main.App.PickDatabase(); return null");
        ASSERT_TRUE(dialogs.waitUntilOpened(1));
        controller.evaluate("location.reload()");
        ASSERT_TRUE(controller.waitForLoads(2, 20s));
        // Every reply script that reaches the new page is recorded.
        controller.evaluate(
            "window.replies = []; const settle = window.__velmarinBridge.settle;"
            "window.__velmarinBridge.settle = r => { window.replies.push(r.id); settle(r); }; return null");
        dialogs.release();
        ASSERT_TRUE(dialogs.waitUntilClosed(1));
        std::this_thread::sleep_for(300ms);  // room for the old call's reply to arrive
        EXPECT_EQ(settle(controller, "velmarin.main.App.HasDefaultDB()"), json({{"result", false}}));
        // Only the new page's own call was answered there.
        EXPECT_EQ(json::parse(controller.evaluate("return window.replies.length").value), 1);
    });
}

// Tries every way a page could post a well-formed call: WebKit's handler,
// the app page's port event, and the parent's document.
const char* kPoster = R"(
    window.post = name => {
        const text = JSON.stringify({ name: name, args: [], id: 'foreign:1' });
        const tries = [
            () => window.webkit.messageHandlers.velmarin.postMessage(text),
            () => document.dispatchEvent(new CustomEvent('velmarin-message', { detail: text })),
            () => parent.document.dispatchEvent(new CustomEvent('velmarin-message', { detail: text })),
        ];
        return tries.map(attempt => { try { attempt(); return 'sent'; } catch (e) { return 'refused'; } });
    };)";

// The same raw message the foreign pages post, from the app's own page: it is
// served, so the message itself is sound.
const std::string kPostFromAppPage =
    "window.webkit.messageHandlers.velmarin.postMessage(JSON.stringify("
    "{name: 'main.App.PickDatabase', args: [], id: 'x:1'})); return null";

TEST_F(BridgeTest, FramesInsideTheAppPageCannotCall) {
    runShell([&](shell::gtk::testing::Controller& controller) {
        controller.evaluate(kPostFromAppPage);
        ASSERT_TRUE(eventually([&] { return dialogs.openFileDialogs().size() == 1; }));

        // A frame of its own (opaque) origin tries, then reports back.
        const std::string frame =
            std::string("<script>") + kPoster + "parent.postMessage(post('main.App.PickDatabase'), '*');</script>";
        const shell::gtk::testing::ScriptResult tried = controller.evaluate(
            "const reported = new Promise(resolve => addEventListener('message', e => resolve(e.data)));"
            "const frame = document.createElement('iframe');"
            "frame.src = 'data:text/html,' + encodeURIComponent(" +
            json(frame).dump() +
            ");"
            "document.body.appendChild(frame);"
            "return await reported");
        ASSERT_TRUE(tried.ok) << tried.value;
        EXPECT_EQ(json::parse(tried.value).size(), 3u) << tried.value;
        std::this_thread::sleep_for(500ms);  // room for a call that got through to run
    });
    EXPECT_EQ(dialogs.openFileDialogs().size(), 1u);
}

// A page of another origin, loaded in the web view itself.
const std::string kForeignPage = std::string("<!DOCTYPE html><script>") + kPoster +
                                 "window.__velmarinBridge = { settle: r => { window.answered = r; } };</script>";

class ForeignOriginTest : public ShellFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(ForeignOriginTest, CannotCallTheOperations) {
    const std::string file = dir.file("queries.db");
    RawConnection(file).run(kRows);
    runShell([&](shell::gtk::testing::Controller& controller) {
        controller.evaluate(kPostFromAppPage);
        ASSERT_TRUE(eventually([&] { return dialogs.openFileDialogs().size() == 1; }));

        controller.loadHtml(kForeignPage, GetParam());
        ASSERT_TRUE(controller.waitForLoads(2, 20s));
        ASSERT_EQ(controller.evaluate("return location.href").value, json(GetParam()).dump());
        controller.evaluate("post('main.App.PickDatabase'); post('main.App.ApproveAll'); return null");
        std::this_thread::sleep_for(500ms);  // room for a call that got through to run
        EXPECT_EQ(controller.evaluate("return window.answered === undefined").value, "true");
    });
    EXPECT_EQ(dialogs.openFileDialogs().size(), 1u);
    EXPECT_EQ(RawConnection(file).rows("SELECT count(*) FROM Approval WHERE approved = 0"),
              (std::vector<std::vector<Cell>>{{"2"}}));
}

INSTANTIATE_TEST_SUITE_P(Origins, ForeignOriginTest,
                         ::testing::Values("velmarin://other.localhost/", "velmarin://app.localhost.evil/",
                                           "velmarin://app.localhost:8080/", "http://app.localhost/",
                                           "https://example.com/"),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param; *c; ++c) name += std::isalnum(*c) ? *c : '_';
                             return name;
                         });

}  // namespace
}  // namespace velmarin::testing
