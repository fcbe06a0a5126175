// Decisions written to the reviewer's decision log: each action writes
// exactly the rows it decided, as they were stored when it decided them,
// under one batch id of its own with the outcome "done"; a reason longer
// than the most kept is refused; a log that cannot be opened or written
// refuses the decision and leaves the reviewed file as it was.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "decisions/decision_log.hpp"
#include "decisions/verification.hpp"
#include "support/app_fixture.hpp"

namespace velmarin {
namespace {

using testing::approvalTable;
using testing::Cell;
using testing::RawConnection;
using Rows = std::vector<std::vector<Cell>>;

// An INTEGER, a TEXT and a BLOB id pending, the TEXT one's query of high
// risk, and one row approved before.
const std::string kRows =
    "(1, 'SELECT 1', 0), ('2', 'DELETE FROM t', 0), (x'00ff', 'UPDATE t SET a = 1 WHERE b = 2', 0), "
    "(4, 'SELECT 4', 1)";

std::string tagOf(const json::JsonText& summary) {
    return nlohmann::json::parse(*summary.text)["tag"].get<std::string>();
}

class DecisionLogging : public testing::AppFixture {
protected:
    std::string logFile() const { return dir.file("decisions.sqlite"); }

    // Each entry: action, id class, id bytes in hex, query, reason and its
    // batch's outcome, in the order written.
    Rows entries() {
        return read(logFile(),
                    "SELECT d.action, d.row_id_class, hex(d.row_id), d.query, d.reason, o.outcome FROM decision d "
                    "LEFT JOIN batch_outcome o USING (batch_id) ORDER BY d.seq");
    }
    std::set<std::string> batches() {
        std::set<std::string> ids;
        for (const auto& row : read(logFile(), "SELECT batch_id FROM decision")) ids.insert(*row[0]);
        return ids;
    }
    Rows fileRows(const std::string& file) {
        return read(file, "SELECT typeof(id), hex(id), approved FROM Approval ORDER BY rowid");
    }
};

struct ActionCase {
    std::string name;
    std::function<void(App&)> run;
    Rows entries;
    // The reviewed file's rows after, as typeof(id), hex(id), approved.
    Rows after;
    friend void PrintTo(const ActionCase& c, std::ostream* out) { *out << c.name; }
};

const Rows kUntouched = {{"integer", "31", "0"}, {"text", "32", "0"}, {"blob", "00FF", "0"}, {"integer", "34", "1"}};

class EachAction : public DecisionLogging, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(EachAction, WritesExactlyItsRowsUnderOneBatchDone) {
    const ActionCase& c = GetParam();
    const std::string file = connectTo("q.db", approvalTable(kRows));
    c.run(app);

    EXPECT_EQ(entries(), c.entries);
    EXPECT_EQ(batches().size(), c.entries.empty() ? 0u : 1u);
    EXPECT_EQ(fileRows(file), c.after);
    decisions::DecisionLog log(logFile());
    EXPECT_TRUE(decisions::verify(log).whole());
}

INSTANTIATE_TEST_SUITE_P(
    Actions, EachAction,
    ::testing::Values(
        ActionCase{"Approve",
                   [](App& app) { app.SetApproval("1", 1); },
                   {{"approve", "integer", "31", "SELECT 1", "", "done"}},
                   {{"integer", "31", "1"}, {"text", "32", "0"}, {"blob", "00FF", "0"}, {"integer", "34", "1"}}},
        ActionCase{"ApproveWithReason",
                   [](App& app) { app.SetApprovalWithReason("2", 1, "ekiple konuşuldu"); },
                   {{"approve", "text", "32", "DELETE FROM t", "ekiple konuşuldu", "done"}},
                   {{"integer", "31", "0"}, {"text", "32", "1"}, {"blob", "00FF", "0"}, {"integer", "34", "1"}}},
        ActionCase{"RejectKeepsTheDeletedText",
                   [](App& app) { app.SetApproval("2", 0); },
                   {{"reject", "text", "32", "DELETE FROM t", "", "done"}},
                   {{"integer", "31", "0"}, {"blob", "00FF", "0"}, {"integer", "34", "1"}}},
        ActionCase{"RejectOfIdBytesWithReason",
                   [](App& app) { app.SetApprovalOfIdBytesWithReason("00ff", 0, "yanlış tablo"); },
                   {{"reject", "blob", "00FF", "UPDATE t SET a = 1 WHERE b = 2", "yanlış tablo", "done"}},
                   {{"integer", "31", "0"}, {"text", "32", "0"}, {"integer", "34", "1"}}},
        ActionCase{"ApproveAll",
                   [](App& app) { app.ApproveAll(); },
                   {{"approve-all", "integer", "31", "SELECT 1", "", "done"},
                    {"approve-all", "text", "32", "DELETE FROM t", "", "done"},
                    {"approve-all", "blob", "00FF", "UPDATE t SET a = 1 WHERE b = 2", "", "done"}},
                   {{"integer", "31", "1"}, {"text", "32", "1"}, {"blob", "00FF", "1"}, {"integer", "34", "1"}}},
        ActionCase{"ApproveListing",
                   [](App& app) { app.ApproveListing(tagOf(app.PendingListing())); },
                   {{"approve-all", "integer", "31", "SELECT 1", "", "done"},
                    {"approve-all", "text", "32", "DELETE FROM t", "", "done"},
                    {"approve-all", "blob", "00FF", "UPDATE t SET a = 1 WHERE b = 2", "", "done"}},
                   {{"integer", "31", "1"}, {"text", "32", "1"}, {"blob", "00FF", "1"}, {"integer", "34", "1"}}},
        ActionCase{"ApproveListingExceptHigh",
                   [](App& app) { app.ApproveListingExceptHigh(tagOf(app.PendingListing())); },
                   {{"approve-all-but-high", "integer", "31", "SELECT 1", "", "done"},
                    {"approve-all-but-high", "blob", "00FF", "UPDATE t SET a = 1 WHERE b = 2", "", "done"}},
                   {{"integer", "31", "1"}, {"text", "32", "0"}, {"blob", "00FF", "1"}, {"integer", "34", "1"}}},
        ActionCase{"NoRowDecidedWritesNothing", [](App& app) { app.SetApproval("7", 1); }, {}, kUntouched}),
    [](const auto& info) { return info.param.name; });

TEST_F(DecisionLogging, AReasonOfAtMostTwoThousandCharactersIsKept) {
    const std::string file = connectTo("q.db", approvalTable(kRows));
    std::string most;
    for (int i = 0; i < 2000; ++i) most += "ş";  // two bytes each
    EXPECT_EQ(failureOf([&] { app.SetApprovalWithReason("1", 1, most + "ş"); }),
              "Gerekçe en çok 2000 karakter olabilir; yazılan 2001 karakter.");
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(fileRows(file), kUntouched);

    app.SetApprovalWithReason("1", 1, most);
    const Rows logged = entries();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0][4], most);
}

TEST_F(DecisionLogging, ALogThatCannotBeWrittenRefusesTheDecision) {
    const std::string file = connectTo("q.db", approvalTable(kRows));
    app.SetApproval("1", 1);
    // The log opens, and then refuses every new entry.
    RawConnection(logFile()).run(
        "CREATE TRIGGER refuse BEFORE INSERT ON decision_entry BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    const Rows before = fileRows(file);

    for (const auto& decision :
         std::vector<std::function<void()>>{[&] { app.SetApproval("2", 0); }, [&] { app.ApproveAll(); },
                                            [&] { app.ApproveListing(tagOf(app.PendingListing())); }}) {
        const std::string failure = failureOf(decision);
        EXPECT_TRUE(failure.starts_with("Karar günlüğe yazılamadı: ")) << failure;
        EXPECT_NE(failure.find("the disk is full"), std::string::npos) << failure;
        EXPECT_EQ(fileRows(file), before);
        EXPECT_TRUE(writeLockIsFree(file)) << "the reviewed file's transaction was left open";
    }
    EXPECT_EQ(entries().size(), 1u);
}

// A log file that the program cannot use, made at the path given.
struct BadLog {
    std::string name;
    std::function<void(const std::string&)> make;
    friend void PrintTo(const BadLog& c, std::ostream* out) { *out << c.name; }
};

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A log with one entry, checkpointed into its main file.
void writeLog(const std::string& path) {
    decisions::DecisionLog log(path);
    log.append({decisions::Action::Approve, {"deniz", "host"}, "/q.db", "", "1.0.0"},
               std::vector<decisions::DecidedRow>{{{decisions::IdClass::Integer, "9"}, "SELECT 9"}});
}

class RefusingLog : public DecisionLogging, public ::testing::WithParamInterface<BadLog> {};

TEST_P(RefusingLog, RefusesEveryDecisionAndLeavesTheFileUntouched) {
    GetParam().make(logFile());
    const std::string file = connectTo("q.db", approvalTable(kRows));

    const auto state = nlohmann::json::parse(*app.DecisionLogState().text);
    EXPECT_EQ(state["ok"], false);
    EXPECT_EQ(state["path"], logFile());
    const std::string message = state["message"].get<std::string>();
    EXPECT_TRUE(message.starts_with("Karar günlüğü açılamadı: ")) << message;

    for (const auto& decision : std::vector<std::function<void()>>{
             [&] { app.SetApproval("1", 1); }, [&] { app.SetApprovalWithReason("2", 0, "neden"); },
             [&] { app.ApproveAll(); }, [&] { app.ApproveListing(tagOf(app.PendingListing())); },
             [&] { app.ApproveListingExceptHigh(tagOf(app.PendingListing())); }}) {
        EXPECT_EQ(failureOf(decision), message);
        EXPECT_EQ(fileRows(file), kUntouched);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusingLog,
    ::testing::Values(
        BadLog{"NotADatabase", [](const std::string& path) { writeBytes(path, std::string(4096, 'x') + "\nnotes\n"); }},
        BadLog{"Damaged",
               [](const std::string& path) {
                   writeLog(path);
                   std::ifstream in(path, std::ios::binary);
                   std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
                   std::fill(bytes.begin() + 100, bytes.begin() + 4096, '\xA5');
                   writeBytes(path, bytes);
               }},
        BadLog{"NewerVersion",
               [](const std::string& path) {
                   writeLog(path);
                   RawConnection(path).run("PRAGMA user_version = " + std::to_string(decisions::kSchemaVersion + 1));
               }},
        BadLog{"AnotherProgramsDatabase",
               [](const std::string& path) { RawConnection(path).run("CREATE TABLE notes (text)"); }},
        BadLog{"AFolder", [](const std::string& path) { std::filesystem::create_directory(path); }}),
    [](const auto& info) { return info.param.name; });

// The approved listing's rows as the page reads them.
nlohmann::json approvedRows(App& app) {
    const std::string tag = tagOf(app.ApprovedListing());
    return nlohmann::json::parse(*app.ListingRows(tag, 0, 100).text);
}

TEST_F(DecisionLogging, ApprovedRowsChangedSinceTheirApprovalCarryTheTextApproved) {
    const std::string file = connectTo("q.db", approvalTable(kRows));
    app.SetApproval("1", 1);
    app.SetApprovalOfIdBytes("00ff", 1);
    for (const auto& row : approvedRows(app)) EXPECT_FALSE(row.contains("changedAfterApproval")) << row;

    // Another program changes two approved texts, one of them approved by
    // another tool and never logged.
    RawConnection(file).run(
        "UPDATE Approval SET query = 'DROP TABLE orders' WHERE id = x'00ff';"
        "UPDATE Approval SET query = 'SELECT 4 -- changed' WHERE id = 4;");
    const nlohmann::json rows = approvedRows(app);
    ASSERT_EQ(rows.size(), 3u);
    std::map<std::string, nlohmann::json> byQuery;
    for (const auto& row : rows) byQuery[row["query"].get<std::string>()] = row;
    EXPECT_FALSE(byQuery["SELECT 1"].contains("changedAfterApproval"));
    EXPECT_FALSE(byQuery["SELECT 4 -- changed"].contains("changedAfterApproval"));
    EXPECT_EQ(byQuery["DROP TABLE orders"]["changedAfterApproval"], true);
    EXPECT_EQ(byQuery["DROP TABLE orders"]["approvedText"], "UPDATE t SET a = 1 WHERE b = 2");

    // Approved again as it reads now, the row is no longer marked; a later
    // approval is the one compared with.
    app.SetApprovalOfIdBytesWithReason("00ff", 1, "yeni metin incelendi");
    for (const auto& row : approvedRows(app)) EXPECT_FALSE(row.contains("changedAfterApproval")) << row;
}

// Rows changed at the listing's start, middle and end are each marked, and
// every row reads back whole, alone or in a range, after the marks moved
// the rows behind them. The approvals were made in no order of their ids,
// two rows were approved by another tool, and a row approved again is
// compared with its latest approval; the rows are stored with their ids
// rising, then falling, so that the listing asks for the ids in either
// order.
TEST_F(DecisionLogging, EveryChangedRowIsMarkedWhereverItStands) {
    const std::vector<int> rising{1, 2, 3, 4, 5, 6, 7, 8};
    for (const std::vector<int>& ids : {rising, std::vector<int>(rising.rbegin(), rising.rend())}) {
        SCOPED_TRACE(ids.front() == 1 ? "ids rising" : "ids falling");
        std::string values;
        for (int id : ids)
            values += (values.empty() ? "(" : ", (") + std::to_string(id) + ", 'SELECT " + std::to_string(id) + "', 0)";
        const std::string file = connectTo(ids.front() == 1 ? "rising.db" : "falling.db", approvalTable(values));
        for (const char* id : {"5", "2", "8", "1", "3", "7"}) app.SetApproval(id, 1);
        RawConnection(file).run(
            "UPDATE Approval SET approved = 1 WHERE id IN (4, 6);"
            "UPDATE Approval SET query = 'DELETE FROM t' || id WHERE id IN (1, 4, 5, 8);");

        const auto marked = [&] {
            const std::string tag = tagOf(app.ApprovedListing());
            const nlohmann::json rows = nlohmann::json::parse(*app.ListingRows(tag, 0, 100).text);
            std::map<std::string, std::string> approvedTexts;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const auto first = static_cast<std::int64_t>(i);
                EXPECT_EQ(nlohmann::json::parse(*app.ListingRows(tag, first, 1).text),
                          nlohmann::json::array({rows[i]}));
                EXPECT_EQ(nlohmann::json::parse(*app.ListingRows(tag, first, 3).text)[0], rows[i]);
                if (rows[i].contains("changedAfterApproval")) {
                    EXPECT_EQ(rows[i]["changedAfterApproval"], true);
                    approvedTexts[rows[i]["id"]] = rows[i]["approvedText"];
                }
            }
            EXPECT_EQ(rows.size(), 8u);
            return approvedTexts;
        };
        EXPECT_EQ(marked(),
                  (std::map<std::string, std::string>{{"1", "SELECT 1"}, {"5", "SELECT 5"}, {"8", "SELECT 8"}}));

        app.SetApproval("5", 1);
        EXPECT_EQ(marked(), (std::map<std::string, std::string>{{"1", "SELECT 1"}, {"8", "SELECT 8"}}));
    }
}

TEST_F(DecisionLogging, TheStateNamesTheLogItUses) {
    EXPECT_EQ(*app.DecisionLogState().text, R"({"ok":true,"path":)" + nlohmann::json(logFile()).dump() + "}");
}

}  // namespace
}  // namespace velmarin
