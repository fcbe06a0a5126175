// The exports read back by readers that are not ours: the CSV file by
// Python's csv module, the JSON Lines by a JSON parser. Texts come back as
// written, but for the quote that keeps a spreadsheet from running a field
// as a formula; the filters select the entries they name; the last record
// carries the chain's latest hash.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "decisions/chain.hpp"
#include "decisions/decision_log.hpp"
#include "decisions/export.hpp"
#include "sample_batches.hpp"
#include "support/python_csv.hpp"
#include "support/temp_dir.hpp"

namespace velmarin {
namespace {

using decisions::Action;
using decisions::DecidedRow;
using decisions::DecisionLog;
using decisions::IdClass;

const std::vector<std::string> kAwkwardTexts{
    "-- drop the old rows\nDELETE FROM t WHERE note = \"x, y\"",
    "=HYPERLINK(\"http://example.invalid\")",
    "+1",
    "@SUM(A1)",
    "\tindented",
    "\r\nstarts with a line break",
    "plain, with a comma",
    "say \"\"twice\"\"",
    "çalışma günü ğüşıöç",
    "",
};

TEST(CsvExport, ReadsBackThroughPythonsCsvModule) {
    if (!testing::hasPython()) GTEST_SKIP() << "python3 is not installed";
    testing::TempDir dir;
    DecisionLog log(dir.file("decisions.sqlite"));
    std::vector<DecidedRow> rows;
    for (std::size_t i = 0; i < kAwkwardTexts.size(); ++i) rows.push_back(testing::integerRow(i + 1, kAwkwardTexts[i]));
    decisions::BatchHeader previewed = testing::headerOf(Action::ApproveAll, "=cmd|' /C calc'!A0");
    previewed.effect = testing::sampleEffect(R"({"totals":[{"table":"t, \"x\"","deleted":-1}]})");
    log.append(previewed, rows);
    log.append(testing::headerOf(Action::Reject), std::vector<DecidedRow>{{{IdClass::Blob, "\x01\xfe"}, "-1"}});

    const std::string csvPath = dir.file("export.csv");
    EXPECT_EQ(decisions::exportCsv(log, {}, csvPath), static_cast<std::int64_t>(kAwkwardTexts.size() + 1));
    nlohmann::json records = testing::readWithPython(csvPath);
    ASSERT_TRUE(records.is_array());
    ASSERT_EQ(records.size(), kAwkwardTexts.size() + 3);  // header, entries, chain head

    const nlohmann::json& header = records.front();
    auto column = [&](const std::string& name) {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (header[i] == name) return i;
        ADD_FAILURE() << "no column " << name;
        return std::size_t{0};
    };
    for (const auto& record : records) EXPECT_EQ(record.size(), header.size());
    // The preview's columns follow every column of the exports before them.
    EXPECT_EQ(header[16], "entry_hash");
    EXPECT_EQ(column("effect_target"), 17u);

    // A spreadsheet would run a field starting with these; the export
    // quotes it with a leading "'" and keeps the rest as it was.
    auto asExported = [](const std::string& text) {
        return !text.empty() && std::string("=+-@\t\r").find(text.front()) != std::string::npos ? "'" + text : text;
    };
    for (std::size_t i = 0; i < kAwkwardTexts.size(); ++i) {
        const nlohmann::json& record = records[i + 1];
        EXPECT_EQ(record[column("seq")], std::to_string(i + 1));
        EXPECT_EQ(record[column("query")], asExported(kAwkwardTexts[i]));
        EXPECT_EQ(record[column("reason")], "'=cmd|' /C calc'!A0");
        EXPECT_EQ(record[column("action")], "approve-all");
        EXPECT_EQ(record[column("effect_target")], "/srv/data/orders.db");
        EXPECT_EQ(record[column("effect_target_data_version")], "7");
        EXPECT_EQ(record[column("effect_target_modified_utc")], "2026-01-01T00:00:00.123Z");
        EXPECT_EQ(record[column("effect_target_modified_ns")], "1767225600123456789");
        EXPECT_EQ(record[column("effect")], R"({"totals":[{"table":"t, \"x\"","deleted":-1}]})");
    }
    const nlohmann::json& rejected = records[kAwkwardTexts.size() + 1];
    for (const char* name : {"effect_target", "effect_target_data_version", "effect_target_modified_utc",
                             "effect_target_modified_ns", "effect"})
        EXPECT_EQ(rejected[column(name)], "") << name;
    EXPECT_EQ(rejected[column("row_id_class")], "blob");
    EXPECT_EQ(rejected[column("row_id")], "01fe");
    EXPECT_EQ(rejected[column("query")], "'-1");

    const nlohmann::json& last = records.back();
    EXPECT_EQ(last[column("action")], "chain-head");
    EXPECT_EQ(last[column("entry_hash")], log.latestHash());
    EXPECT_EQ(last[column("seq")], "");
}

TEST(CsvExport, BeginsWithTheByteOrderMarkOfUtf8) {
    testing::TempDir dir;
    DecisionLog log(dir.file("decisions.sqlite"));
    log.append(testing::headerOf(Action::Approve), std::vector<DecidedRow>{testing::integerRow(1, "SELECT 'İzmir'")});
    std::ostringstream out;
    decisions::exportCsv(log, {}, out);
    EXPECT_EQ(out.str().substr(0, 7), "\xEF\xBB\xBFseq,");
}

// A spreadsheet, LibreOffice's, reads the file in a UTF-8 session with its
// character set left to it: the Turkish letters read as written, and the
// byte-order mark as the mark, not as letters of the first heading. Its
// converter writes the sheet out again as UTF-8 CSV. (Its converter, unlike
// its import dialog, guesses no character set from the mark, so the test
// cannot show the mark choosing UTF-8.)
TEST(CsvExport, ReadsBackThroughLibreOfficeWithTheMarkTakenAsOne) {
    if (std::system("command -v soffice >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "LibreOffice is not installed (Debian package libreoffice-calc-nogui)";
    }
    if (!testing::hasPython()) GTEST_SKIP() << "python3 is not installed";
    testing::TempDir dir;
    DecisionLog log(dir.file("decisions.sqlite"));
    const std::string query = "SELECT * FROM customers WHERE city = 'İzmir' -- çğıöşü ĞÜŞİÖÇ";
    log.append(testing::headerOf(Action::Approve, "Gerekçe: müşteri"),
               std::vector<DecidedRow>{testing::integerRow(1, query)});
    const std::string exported = dir.file("karar-gecmisi.csv");
    decisions::exportCsv(log, {}, exported);

    // A profile of its own, so that no user's settings take part. The CSV
    // filter's options: comma, double quote, then the character set, left
    // empty on reading and 76 (UTF-8) on writing.
    const std::string command =
        "cd '" + dir.path().string() + "' && LC_ALL=C.UTF-8 soffice -env:UserInstallation=file://" +
        dir.path().string() + "/profile --headless --norestore " +
        "--infilter='Text - txt - csv (StarCalc):44,34,,1' " +
        "--convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir out " + "karar-gecmisi.csv >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const nlohmann::json records = testing::readWithPython(dir.file("out/karar-gecmisi.csv"));
    ASSERT_TRUE(records.is_array());
    ASSERT_GE(records.size(), 2u);
    const nlohmann::json& header = records[0];
    const nlohmann::json& entry = records[1];
    ASSERT_EQ(header.size(), entry.size());
    for (std::size_t i = 0; i < header.size(); ++i) {
        if (header[i] == "query") {
            EXPECT_EQ(entry[i], query);
        } else if (header[i] == "reason") {
            EXPECT_EQ(entry[i], "Gerekçe: müşteri");
        }
    }
    EXPECT_EQ(header[0], "seq") << "the byte-order mark was read as a letter";
}

// Every JSON Lines record, parsed.
std::vector<nlohmann::json> jsonLinesOf(DecisionLog& log, const decisions::EntryFilter& filter) {
    std::ostringstream out;
    decisions::exportJsonLines(log, filter, out);
    std::vector<nlohmann::json> records;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) records.push_back(nlohmann::json::parse(line));
    return records;
}

TEST(JsonLinesExport, CarriesEveryFieldAsWritten) {
    testing::TempDir dir;
    const std::string path = "/home/deniz/queue \"main\".db";
    DecisionLog log(dir.file("decisions.sqlite"));
    auto batch = log.append(testing::headerOf(Action::Reject, "satır\nsonu </script>", path),
                            std::vector<DecidedRow>{{{IdClass::Text, "k-1"}, kAwkwardTexts[0]}});
    log.recordOutcome(batch.batchId, decisions::Outcome::Done);
    decisions::BatchHeader previewed = testing::headerOf(Action::Approve);
    previewed.effect = testing::sampleEffect();
    log.append(previewed, testing::numberedRows(2, 1));

    std::vector<nlohmann::json> records = jsonLinesOf(log, {});
    ASSERT_EQ(records.size(), 3u);
    const nlohmann::json& first = records[0];
    EXPECT_EQ(first["seq"], 1);
    EXPECT_EQ(first["action"], "reject");
    EXPECT_EQ(first["batch_id"], batch.batchId);
    EXPECT_EQ(first["outcome"], "done");
    EXPECT_EQ(first["file_path"], path);
    EXPECT_EQ(first["row_id_class"], "text");
    EXPECT_EQ(first["row_id"], "k-1");
    EXPECT_EQ(first["query"], kAwkwardTexts[0]);
    EXPECT_EQ(first["reason"], "satır\nsonu </script>");
    EXPECT_EQ(first["user"], "deniz");
    EXPECT_EQ(first["host"], "review-host");
    EXPECT_EQ(first["app_version"], "1.0.0");
    EXPECT_EQ(first["prev_hash"], std::string(decisions::kGenesisHash));
    EXPECT_EQ(first["entry_hash"], records[1]["prev_hash"]);
    EXPECT_TRUE(records[1]["outcome"].is_null());
    // The preview shown, null for a decision made without one.
    for (const char* name : {"effect_target", "effect_target_data_version", "effect_target_modified_utc",
                             "effect_target_modified_ns", "effect"})
        EXPECT_TRUE(first.at(name).is_null()) << name;
    EXPECT_EQ(records[1]["effect_target"], "/srv/data/orders.db");
    EXPECT_EQ(records[1]["effect_target_data_version"], 7);
    EXPECT_EQ(records[1]["effect_target_modified_utc"], "2026-01-01T00:00:00.123Z");
    EXPECT_EQ(records[1]["effect_target_modified_ns"], 1767225600123456789);
    EXPECT_EQ(records[1]["effect"], testing::sampleEffect().facts);
    EXPECT_EQ(records[2], (nlohmann::json{{"chain_head", log.latestHash()}}));
}

struct FilterCase {
    std::string name;
    decisions::EntryFilter filter;
    std::vector<std::int64_t> seqs;
    friend void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }
};

class ExportFilter : public ::testing::TestWithParam<FilterCase> {};

// Entries 1-2 approve-all on a.db, 3 reject on b.db with a reason, 4
// approve on a.db; the times are those the log gave.
TEST_P(ExportFilter, SelectsWhatItNamesAndAlwaysEndsWithTheLatestHash) {
    const FilterCase& c = GetParam();
    testing::TempDir dir;
    DecisionLog log(dir.file("decisions.sqlite"));
    log.append(testing::headerOf(Action::ApproveAll, "", "/a.db"),
               std::vector<DecidedRow>{testing::integerRow(1, "UPDATE stock SET n = 0"),
                                       testing::integerRow(2, "SELECT 100%")});
    log.append(testing::headerOf(Action::Reject, "stock is counted by hand", "/b.db"),
               std::vector<DecidedRow>{testing::integerRow(1, "DELETE FROM t")});
    log.append(testing::headerOf(Action::Approve, "", "/a.db"),
               std::vector<DecidedRow>{testing::integerRow(7, "select 'Stock'")});

    std::vector<nlohmann::json> records = jsonLinesOf(log, c.filter);
    ASSERT_FALSE(records.empty());
    std::vector<std::int64_t> seqs;
    for (std::size_t i = 0; i + 1 < records.size(); ++i) seqs.push_back(records[i]["seq"]);
    EXPECT_EQ(seqs, c.seqs);
    EXPECT_EQ(records.back()["chain_head"], log.latestHash());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportFilter,
    ::testing::Values(FilterCase{"Everything", {}, {1, 2, 3, 4}}, FilterCase{"Action", {.action = Action::Reject}, {3}},
                      FilterCase{"ActionWithoutEntries", {.action = Action::ApproveAllButHigh}, {}},
                      FilterCase{"FilePath", {.filePath = "/a.db"}, {1, 2, 4}},
                      FilterCase{"TextInQueryOrReason", {.text = "stock"}, {1, 3}},
                      FilterCase{"TextWithLikeWildcards", {.text = "100%"}, {2}},
                      FilterCase{"TextAndFile", {.text = "stock", .filePath = "/a.db"}, {1}},
                      FilterCase{"TimeRangeFromTheFuture", {.fromMs = 32503680000000}, {}},
                      FilterCase{"TimeRangeUntilTheEpoch", {.untilMs = 0}, {}},
                      FilterCase{"TimeRangeAroundNow", {.fromMs = 0, .untilMs = 32503680000000}, {1, 2, 3, 4}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmarin
