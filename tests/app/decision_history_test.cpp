// The decision history as the page reads it through App: the entries a
// filter selects, newest first, a range at a time; their export to the
// file picked in the save dialog, read back by Python's csv module; and the
// log's verification, whole and after each kind of tampering.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.hpp"
#include "app/interface_texts.hpp"
#include "decisions/decision_log.hpp"
#include "sample_batches.hpp"
#include "support/app_fixture.hpp"
#include "support/python_csv.hpp"
#include "support/raw_sqlite.hpp"
#include "tampering_cases.hpp"

namespace velmarin {
namespace {

using decisions::Action;
using decisions::DecidedRow;
using decisions::IdClass;
using nlohmann::json;

std::vector<std::string> folderListing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// An App that keeps its decisions in a log of the test's folder, started
// with the stand-in dialogs; the test writes that log itself.
class HistoryFixture : public testing::DatabaseFixture {
protected:
    HistoryFixture() { app.startup(dialogs); }

    // Connects a reviewed file, as the page does, and answers its path.
    std::string connectReviewedFile() {
        std::string file = makeDatabase("queue.db", testing::approvalTable("(1, 'SELECT 1', 0)"));
        EXPECT_TRUE(testing::openAsRequested(app, file));
        return file;
    }

    // Appends one batch, then waits for the clock to move on, so that each
    // batch has a time of its own.
    std::int64_t append(Action action, const std::string& file, const std::string& reason,
                        const std::vector<DecidedRow>& rows) {
        decisions::DecisionLog log(logPath);
        log.append(testing::headerOf(action, reason, file), rows);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        return log.entryCount();
    }

    json history(const json& filter) { return json::parse(*app.DecisionHistory(filter.dump()).text); }
    json rows(const std::string& tag, std::int64_t first, std::int64_t count) {
        return json::parse(*app.DecisionHistoryRows(tag, first, count).text);
    }
    // The seqs of every entry filter selects, in the order listed.
    std::vector<std::int64_t> seqsOf(const json& filter) {
        const json listing = history(filter);
        std::vector<std::int64_t> seqs;
        for (const json& row : rows(listing["tag"], 0, listing["count"])) seqs.push_back(row["seq"]);
        EXPECT_EQ(seqs.size(), listing["count"].get<std::size_t>());
        return seqs;
    }

    const std::string logPath = dir.file("decisions.sqlite");
    testing::StandInDialogs dialogs;
    App app{dir.path() / "recent", logPath};
};

// The times at which the sample history's batches were written.
struct BatchTimes {
    std::int64_t a, b, c, d;
};

struct FilterCase {
    std::string name;
    std::function<json(const BatchTimes&)> filter;
    std::vector<std::int64_t> seqs;
    friend void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }
};

class HistoryFilter : public HistoryFixture, public ::testing::WithParamInterface<FilterCase> {};

// Entry 1 approved on the connected file; 2 rejected on another file, with
// a reason; 3 and 4 approved all at once on the connected file; 5 approved
// there with a BLOB id.
TEST_P(HistoryFilter, SelectsItsEntriesNewestFirst) {
    const std::string file = connectReviewedFile();
    append(Action::Approve, file, "", {testing::integerRow(1, "DELETE FROM orders")});
    append(Action::Reject, "/srv/other/queue.db", "stock counted by hand",
           {testing::integerRow(2, "UPDATE stock SET n = 0 WHERE id = 2")});
    append(Action::ApproveAll, file, "",
           {testing::integerRow(3, "SELECT 100%"), testing::integerRow(4, "select 'Stock'")});
    append(Action::Approve, file, "", {{{IdClass::Blob, std::string("\x00\xff", 2)}, "SELECT 5"}});

    // The times as the log gave them, read back through the history.
    const json all = history(json::object());
    const json listed = rows(all["tag"], 0, 5);
    ASSERT_EQ(listed.size(), 5u);
    const BatchTimes times{listed[4]["timeMs"], listed[3]["timeMs"], listed[2]["timeMs"], listed[0]["timeMs"]};
    ASSERT_TRUE(times.a < times.b && times.b < times.c && times.c < times.d);

    EXPECT_EQ(seqsOf(GetParam().filter(times)), GetParam().seqs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryFilter,
    ::testing::Values(FilterCase{"Everything", [](const BatchTimes&) { return json::object(); }, {5, 4, 3, 2, 1}},
                      FilterCase{"EverythingSpelledOut",
                                 [](const BatchTimes&) {
                                     return json{{"action", nullptr},
                                                 {"fromMs", nullptr},
                                                 {"untilMs", nullptr},
                                                 {"text", ""},
                                                 {"onlyThisFile", false}};
                                 },
                                 {5, 4, 3, 2, 1}},
                      FilterCase{"Reject",
                                 [](const BatchTimes&) {
                                     return json{{"action", "reject"}};
                                 },
                                 {2}},
                      FilterCase{"ApproveAll",
                                 [](const BatchTimes&) {
                                     return json{{"action", "approve-all"}};
                                 },
                                 {4, 3}},
                      FilterCase{"ApproveAllButHighHasNone",
                                 [](const BatchTimes&) {
                                     return json{{"action", "approve-all-but-high"}};
                                 },
                                 {}},
                      FilterCase{"FromIsInclusive",
                                 [](const BatchTimes& t) {
                                     return json{{"fromMs", t.c}};
                                 },
                                 {5, 4, 3}},
                      FilterCase{"UntilIsExclusive",
                                 [](const BatchTimes& t) {
                                     return json{{"untilMs", t.c}};
                                 },
                                 {2, 1}},
                      FilterCase{"OneBatchBetween",
                                 [](const BatchTimes& t) {
                                     return json{{"fromMs", t.b}, {"untilMs", t.c}};
                                 },
                                 {2}},
                      FilterCase{"EmptyRange",
                                 [](const BatchTimes& t) {
                                     return json{{"fromMs", t.c}, {"untilMs", t.c}};
                                 },
                                 {}},
                      FilterCase{"AfterTheLast",
                                 [](const BatchTimes& t) {
                                     return json{{"fromMs", t.d + 1}};
                                 },
                                 {}},
                      FilterCase{"TextInTheReason",
                                 [](const BatchTimes&) {
                                     return json{{"text", "counted"}};
                                 },
                                 {2}},
                      FilterCase{"TextInTheQueryAsWritten",
                                 [](const BatchTimes&) {
                                     return json{{"text", "stock"}};
                                 },
                                 {2}},
                      FilterCase{"TextWithALikeWildcard",
                                 [](const BatchTimes&) {
                                     return json{{"text", "100%"}};
                                 },
                                 {3}},
                      FilterCase{"OnlyThisFile",
                                 [](const BatchTimes&) {
                                     return json{{"onlyThisFile", true}};
                                 },
                                 {5, 4, 3, 1}},
                      FilterCase{"OnlyThisFileAndAction",
                                 [](const BatchTimes&) {
                                     return json{{"onlyThisFile", true}, {"action", "approve"}};
                                 },
                                 {5, 1}},
                      FilterCase{"OnlyThisFileAndText",
                                 [](const BatchTimes&) {
                                     return json{{"onlyThisFile", true}, {"text", "stock"}};
                                 },
                                 {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(HistoryFixture, RowsCarryTheEntryAndTheRiskOfItsQueryAPageAtATime) {
    const std::string file = connectReviewedFile();
    append(Action::Reject, file, "silinecek satır yok", {testing::integerRow(7, "DELETE FROM orders")});
    append(Action::Approve, file, "", {{{IdClass::Blob, std::string("\x00\xff", 2)}, "SELECT name FROM t"}});
    append(Action::ApproveAll, file, "", testing::numberedRows(10, 5));

    const json listing = history(json{{"onlyThisFile", true}});
    EXPECT_EQ(listing["count"], 7);
    // Pages of three, newest first, the last cut short.
    std::vector<std::int64_t> paged;
    for (std::int64_t first = 0; first < 9; first += 3)
        for (const json& row : rows(listing["tag"], first, 3)) paged.push_back(row["seq"]);
    EXPECT_EQ(paged, (std::vector<std::int64_t>{7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(rows(listing["tag"], 7, 3), json::array());
    EXPECT_EQ(rows(listing["tag"], 100, 3), json::array());

    const json last = rows(listing["tag"], 5, 2);
    ASSERT_EQ(last.size(), 2u);
    const json& blob = last[0];
    EXPECT_EQ(blob["seq"], 2);
    EXPECT_EQ(blob["id"], "00ff");
    EXPECT_EQ(blob["idClass"], "blob");
    EXPECT_EQ(blob["risk"], "low");
    EXPECT_EQ(blob["findings"], json::array());

    const json& rejected = last[1];
    EXPECT_EQ(rejected["seq"], 1);
    EXPECT_EQ(rejected["action"], "reject");
    EXPECT_EQ(rejected["id"], "7");
    EXPECT_FALSE(rejected.contains("idClass"));
    EXPECT_EQ(rejected["query"], "DELETE FROM orders");
    EXPECT_EQ(rejected["reason"], "silinecek satır yok");
    EXPECT_EQ(rejected["filePath"], file);
    EXPECT_EQ(rejected["fileName"], "queue.db");
    EXPECT_EQ(rejected["user"], "deniz");
    EXPECT_EQ(rejected["host"], "review-host");
    EXPECT_EQ(rejected["batchId"].get<std::string>().size(), 36u);
    // Each entry carries its own hash, as the log keeps it.
    const std::vector<std::vector<testing::Cell>> hashes = testing::RawConnection(logPath).rows(
        "SELECT lower(hex(entry_hash)) FROM decision_entry WHERE seq IN (1, 2) ORDER BY seq DESC");
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_EQ(blob["hash"], *hashes[0][0]);
    EXPECT_EQ(rejected["hash"], *hashes[1][0]);
    EXPECT_EQ(rejected["hash"].get<std::string>().size(), 64u);
    EXPECT_GT(rejected["timeMs"].get<std::int64_t>(), 1'600'000'000'000);
    EXPECT_EQ(rejected["risk"], "high");
    EXPECT_NE(std::find(rejected["findings"].begin(), rejected["findings"].end(), "delete-without-where"),
              rejected["findings"].end());

    EXPECT_NE(failureOf([&] { app.DecisionHistoryRows(listing["tag"], -1, 3); }).find("from -1"), std::string::npos);
}

TEST_F(HistoryFixture, OnlyThisFileSelectsNothingWhileNoFileIsConnected) {
    append(Action::Approve, "/srv/queue.db", "", testing::numberedRows(1, 2));
    EXPECT_EQ(history(json{{"onlyThisFile", true}})["count"], 0);
    EXPECT_EQ(history(json{{"onlyThisFile", false}})["count"], 2);
}

TEST_F(HistoryFixture, AHistoryNoLongerKeptFailsAndTheNewerOnesStay) {
    append(Action::Approve, "/srv/queue.db", "", testing::numberedRows(1, 3));
    const std::string oldest = history(json::object())["tag"];
    const std::string older = history(json{{"action", "approve"}})["tag"];
    const std::string newest = history(json{{"text", "= 2"}})["tag"];
    EXPECT_NE(older, newest);
    EXPECT_NE(failureOf([&] { app.DecisionHistoryRows(oldest, 0, 10); }).find("no longer kept"), std::string::npos);
    EXPECT_EQ(rows(older, 0, 10).size(), 3u);
    EXPECT_EQ(rows(newest, 0, 10).size(), 1u);
    EXPECT_NE(failureOf([&] { app.DecisionHistoryRows("not a tag", 0, 10); }).find("no longer kept"),
              std::string::npos);
}

TEST_F(HistoryFixture, MalformedFiltersFailSayingWhatIsWrong) {
    struct Malformed {
        std::string filter;
        // What the failure names.
        std::string named;
    };
    for (const Malformed& each : std::vector<Malformed>{{"", "not JSON"},
                                                        {"{\"action\": ", "not JSON"},
                                                        {"[]", "not a JSON object"},
                                                        {"{\"action\": \"delete\"}", "names no action"},
                                                        {"{\"action\": 1}", "names no action"},
                                                        {"{\"fromMs\": \"yesterday\"}", "fromMs"},
                                                        {"{\"untilMs\": 1.5}", "untilMs"},
                                                        {"{\"untilMs\": 18446744073709551615}", "untilMs"},
                                                        {"{\"text\": 5}", "text"},
                                                        {"{\"onlyThisFile\": \"yes\"}", "onlyThisFile"}}) {
        const std::string failure = failureOf([&] { app.DecisionHistory(each.filter); });
        EXPECT_NE(failure.find("history filter"), std::string::npos) << each.filter << ": " << failure;
        EXPECT_NE(failure.find(each.named), std::string::npos) << each.filter << ": " << failure;
        EXPECT_NE(failureOf([&] { app.ExportDecisions(each.filter, "csv"); }).find(each.named), std::string::npos)
            << each.filter;
    }
    EXPECT_NE(failureOf([&] { app.ExportDecisions("{}", "xlsx"); }).find("csv and jsonl"), std::string::npos);
    EXPECT_TRUE(dialogs.saveFileDialogs().empty()) << "no dialog for a call that cannot export";
}

TEST_F(HistoryFixture, AnUnusableLogFailsEveryReadWithItsText) {
    std::filesystem::create_directory(logPath);  // a folder where the file should be
    for (const auto& read :
         std::vector<std::function<void()>>{[&] { app.DecisionHistory("{}"); }, [&] { app.VerifyDecisionLog(); },
                                            [&] {
                                                dialogs.answerSaveFile({dir.file("out.csv"), {}});
                                                app.ExportDecisions("{}", "csv");
                                            }}) {
        EXPECT_EQ(failureOf(read).rfind("Karar günlüğü açılamadı: ", 0), 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv")));
}

// Texts a spreadsheet or a CSV reader could take wrongly.
const std::vector<std::string> kAwkwardTexts{
    "-- drop the old rows\nDELETE FROM t WHERE note = \"x, y\"",
    "=HYPERLINK(\"http://example.invalid\")",
    "say \"\"twice\"\"\r\nand again",
    "çalışma günü, ğüşıöç",
};

TEST_F(HistoryFixture, CsvExportOfTheFilteredEntriesReadsBackThroughPython) {
    if (!testing::hasPython()) GTEST_SKIP() << "python3 is not installed";
    const std::string file = connectReviewedFile();
    std::vector<DecidedRow> awkward;
    for (std::size_t i = 0; i < kAwkwardTexts.size(); ++i)
        awkward.push_back(testing::integerRow(static_cast<std::int64_t>(i) + 1, kAwkwardTexts[i]));
    append(Action::ApproveAll, file, "-- gözden geçirildi", awkward);
    append(Action::Reject, "/srv/other.db", "", testing::numberedRows(9, 1));

    const std::string target = dir.file("chosen.csv");
    dialogs.answerSaveFile({target, {}});
    const json answer = json::parse(*app.ExportDecisions(json{{"onlyThisFile", true}}.dump(), "csv").text);
    EXPECT_EQ(answer, (json{{"written", kAwkwardTexts.size()}, {"path", target}}));

    ASSERT_EQ(dialogs.saveFileDialogs().size(), 1u);
    const shell::SaveFileDialogOptions asked = dialogs.saveFileDialogs()[0];
    EXPECT_EQ(asked.title, texts::kExportDecisionsTitle);
    EXPECT_EQ(asked.defaultFilename, "karar-gecmisi.csv");
    ASSERT_EQ(asked.filters.size(), 1u);
    EXPECT_EQ(asked.filters[0].pattern, "*.csv");

    const json records = testing::readWithPython(target);
    ASSERT_TRUE(records.is_array());
    ASSERT_EQ(records.size(), kAwkwardTexts.size() + 2);  // header, entries, chain head
    const json& header = records.front();
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    for (std::size_t i = 0; i < kAwkwardTexts.size(); ++i) {
        const json& record = records[i + 1];
        const std::string& text = kAwkwardTexts[i];
        // A field a spreadsheet would run as a formula has a "'" before it.
        const bool formula = text.front() == '-' || text.front() == '=';
        EXPECT_EQ(record[column("query")], formula ? "'" + text : text);
        EXPECT_EQ(record[column("reason")], "'-- gözden geçirildi");
        EXPECT_EQ(record[column("file_path")], file);
    }
    decisions::DecisionLog log(logPath);
    EXPECT_EQ(records.back()[column("action")], "chain-head");
    EXPECT_EQ(records.back()[column("entry_hash")], log.latestHash());
}

TEST_F(HistoryFixture, JsonLinesExportReplacesTheChosenFileWhole) {
    append(Action::Reject, "/srv/queue.db", "yanlış tablo", testing::numberedRows(1, 2));
    const std::string target = dir.file("chosen.jsonl");
    std::ofstream(target) << "an older export that is longer than the new one will be, by a wide margin "
                          << std::string(4096, 'x');
    dialogs.answerSaveFile({target, {}});
    const json answer = json::parse(*app.ExportDecisions(json{{"action", "reject"}}.dump(), "jsonl").text);
    EXPECT_EQ(answer["written"], 2);
    EXPECT_EQ(dialogs.saveFileDialogs().at(0).defaultFilename, "karar-gecmisi.jsonl");
    EXPECT_EQ(dialogs.saveFileDialogs().at(0).filters.at(0).pattern, "*.jsonl");

    std::ifstream in(target);
    std::vector<json> records;
    for (std::string line; std::getline(in, line);) records.push_back(json::parse(line));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["reason"], "yanlış tablo");
    EXPECT_TRUE(records[2].contains("chain_head"));
}

TEST_F(HistoryFixture, ACancelledDialogWritesNothing) {
    append(Action::Approve, "/srv/queue.db", "", testing::numberedRows(1, 1));
    const std::vector<std::string> before = folderListing(dir.path());
    EXPECT_EQ(*app.ExportDecisions("{}", "csv").text, R"({"cancelled":true})");
    EXPECT_EQ(dialogs.saveFileDialogs().size(), 1u);
    EXPECT_EQ(folderListing(dir.path()), before);
}

TEST_F(HistoryFixture, AnExportThatCannotBeWrittenFailsInTurkishAndLeavesNoFileBehind) {
    append(Action::Approve, "/srv/queue.db", "", testing::numberedRows(1, 3));
    // A folder where the file would go: everything is written, and the
    // last step, the rename, fails.
    const std::string taken = dir.file("taken.csv");
    std::filesystem::create_directory(taken);
    std::ofstream(taken + "/inside") << "kept";
    app.VerifyDecisionLog();  // the log open, with its -wal and -shm files
    const std::vector<std::string> before = folderListing(dir.path());
    for (const std::string& target : {taken, dir.file("missing-folder/out.csv")}) {
        dialogs.answerSaveFile({target, {}});
        EXPECT_EQ(failureOf([&] { app.ExportDecisions("{}", "csv"); }).rfind("Karar geçmişi dışa aktarılamadı: ", 0),
                  0u)
            << target;
        EXPECT_EQ(folderListing(dir.path()), before) << target;
    }
    EXPECT_EQ(folderListing(taken), (std::vector<std::string>{"inside"}));

    dialogs.answerSaveFile({{}, "not a local file"});
    EXPECT_EQ(failureOf([&] { app.ExportDecisions("{}", "csv"); }), texts::kExportPlaceUnusable);
}

TEST_F(HistoryFixture, VerificationOfAWholeLogCountsItsEntries) {
    EXPECT_EQ(json::parse(*app.VerifyDecisionLog().text),
              (json{{"intact", true}, {"count", 0}, {"checkpoints", 0}, {"message", "Günlük bütün: 0 karar"}}));
    {
        decisions::DecisionLog log(logPath);
        testing::writeSampleLog(log);
    }
    EXPECT_EQ(json::parse(*app.VerifyDecisionLog().text),
              (json{{"intact", true}, {"count", 7}, {"checkpoints", 0}, {"message", "Günlük bütün: 7 karar"}}));
}

class TamperedLog : public HistoryFixture, public ::testing::WithParamInterface<testing::TamperCase> {};

TEST_P(TamperedLog, IsReportedAtItsFirstBadEntryWithTheReasonInTurkish) {
    const testing::TamperCase& c = GetParam();
    {
        decisions::DecisionLog log(logPath);
        testing::writeSampleLog(log);
    }
    testing::tamperWith(logPath, c);
    const json answer = json::parse(*app.VerifyDecisionLog().text);
    EXPECT_EQ(answer["intact"], false);
    EXPECT_EQ(answer["seq"], c.firstBadSeq);
    const std::string prefix = "Günlük bozuk: ilk bozuk kayıt #" + std::to_string(c.firstBadSeq) + " (";
    const std::string message = answer["message"];
    EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
    EXPECT_EQ(message, texts::decisionLogBroken(c.firstBadSeq, c.fault));
}

INSTANTIATE_TEST_SUITE_P(Cases, TamperedLog, ::testing::ValuesIn(testing::tamperCases()),
                         [](const auto& info) { return info.param.name; });

TEST(DecisionLogBroken, SaysWhatIsWrongInTurkishDifferentlyForEachFault) {
    EXPECT_EQ(texts::decisionLogBroken(5, decisions::Fault::QueryChanged),
              "Günlük bozuk: ilk bozuk kayıt #5 (sorgu metni kayıtlı özetiyle eşleşmiyor; sorgu değiştirilmiş)");
    std::set<std::string> reasons;
    const std::vector<decisions::Fault> faults{decisions::Fault::SequenceGap,    decisions::Fault::ChainBroken,
                                               decisions::Fault::QueryChanged,   decisions::Fault::EntryChanged,
                                               decisions::Fault::TimeBackwards,  decisions::Fault::Unreadable,
                                               decisions::Fault::BatchIncomplete};
    for (decisions::Fault fault : faults) reasons.insert(texts::decisionLogBroken(1, fault));
    EXPECT_EQ(reasons.size(), faults.size());
}

}  // namespace
}  // namespace velmarin
