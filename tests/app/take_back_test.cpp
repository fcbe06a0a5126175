// Taking back a decision on one row: the row is put back exactly as it was
// (its id as stored, its text, approved 0), logged as an undo that names the
// decision it takes back, with the chain intact; refused, changing nothing
// in the file or the log, once anything has touched the row since.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/interface_texts.hpp"
#include "decisions/decision_log.hpp"
#include "decisions/verification.hpp"
#include "support/app_fixture.hpp"

namespace velmarin {
namespace {

using testing::approvalTable;
using testing::Cell;
using testing::RawConnection;
using Rows = std::vector<std::vector<Cell>>;

// An INTEGER, a TEXT, a REAL and a BLOB id pending, and one row approved
// before.
const std::string kRows =
    "(7, 'SELECT 7', 0), ('abc', 'DELETE FROM t', 0), (2.5, 'SELECT 2.5', 0), (x'00ff', 'SELECT x', 0), "
    "(9, 'SELECT 9', 1)";

class TakeBack : public testing::AppFixture {
protected:
    std::string logFile() const { return dir.file("decisions.sqlite"); }

    // The file's rows, by their id's class and bytes, with their text and
    // approval, in id order whatever their rowids.
    Rows fileRows() { return read(file, "SELECT typeof(id), hex(id), query, approved FROM Approval ORDER BY 1, 2"); }
    // Each entry's action, id class, id bytes in hex, and the entry its
    // batch takes back.
    Rows entries() {
        return read(logFile(), "SELECT action, row_id_class, hex(row_id), undoes FROM decision ORDER BY seq");
    }

    // The seq a decision's answer names for its take-back.
    static std::int64_t seqOf(const json::JsonText& answer) {
        const nlohmann::json decided = nlohmann::json::parse(*answer.text);
        EXPECT_EQ(decided.at("decided"), 1) << *answer.text;
        return decided.value("seq", std::int64_t{0});
    }

    void SetUp() override { file = connectTo("q.db", approvalTable(kRows)); }

    std::string file;
};

struct TakeBackCase {
    std::string name;
    std::function<json::JsonText(App&)> decide;
    Cell idClass, idHex;
    friend void PrintTo(const TakeBackCase& c, std::ostream* out) { *out << c.name; }
};

class EachDecision : public TakeBack, public ::testing::WithParamInterface<TakeBackCase> {};

TEST_P(EachDecision, PutsTheRowBackAsItWasAndLogsAnUndoNamingIt) {
    const TakeBackCase& c = GetParam();
    const Rows before = fileRows();
    const std::int64_t seq = seqOf(c.decide(app));
    ASSERT_NE(seq, 0);
    ASSERT_NE(fileRows(), before);

    EXPECT_EQ(*app.TakeBack(seq).text, R"({"decided":1})");

    EXPECT_EQ(fileRows(), before);
    const Rows logged = entries();
    ASSERT_EQ(logged.size(), 2U);
    EXPECT_EQ(logged[1], (std::vector<Cell>{"undo", c.idClass, c.idHex, std::to_string(seq)}));
    decisions::DecisionLog log(logFile());
    EXPECT_TRUE(decisions::verify(log).whole());
}

const TakeBackCase kDecisions[] = {
    {"RejectedIntegerId", [](App& app) { return app.SetApproval("7", 0); }, "integer", "37"},
    {"RejectedTextIdByItsBytes", [](App& app) { return app.SetApprovalOfIdBytes("616263", 0); }, "text", "616263"},
    {"RejectedRealIdWithReason", [](App& app) { return app.SetApprovalWithReason("2.5", 0, "yanlış"); }, "real",
     "322E35"},
    {"RejectedBlobId", [](App& app) { return app.SetApprovalOfIdBytes("00ff", 0); }, "blob", "00FF"},
    {"ApprovedIntegerId", [](App& app) { return app.SetApproval("7", 1); }, "integer", "37"},
    {"ApprovedBlobIdWithReason", [](App& app) { return app.SetApprovalOfIdBytesWithReason("00ff", 1, "tamam"); },
     "blob", "00FF"},
};

INSTANTIATE_TEST_SUITE_P(Cases, EachDecision, ::testing::ValuesIn(kDecisions),
                         [](const auto& info) { return info.param.name; });

struct RefusalCase {
    std::string name;
    // The decision, then what another program does to the file after it.
    std::function<json::JsonText(App&)> decide;
    std::string meanwhile;
    friend void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }
};

class EachTouch : public TakeBack, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(EachTouch, RefusesSayingWhyAndChangesNothing) {
    const RefusalCase& c = GetParam();
    const std::int64_t seq = seqOf(c.decide(app));
    RawConnection(file).run(c.meanwhile);
    const Rows before = fileRows();
    const Rows logged = entries();

    const std::string refusal = failureOf([&] { app.TakeBack(seq); });

    EXPECT_EQ(refusal, texts::takeBackRefused(TakeBackRefused::Reason::RowChanged));
    EXPECT_EQ(fileRows(), before);
    EXPECT_EQ(entries(), logged);
    EXPECT_TRUE(writeLockIsFree(file));
}

const RefusalCase kTouches[] = {
    {"RejectedRowsIdInsertedAgain", [](App& app) { return app.SetApproval("7", 0); },
     "INSERT INTO Approval VALUES (7, 'DROP TABLE users', 0);"},
    {"RejectedRowsIdInsertedAgainWithItsText", [](App& app) { return app.SetApproval("7", 0); },
     "INSERT INTO Approval VALUES (7, 'SELECT 7', 1);"},
    {"ApprovedRowsTextChanged", [](App& app) { return app.SetApproval("7", 1); },
     "UPDATE Approval SET query = 'DROP TABLE users' WHERE id = 7;"},
    {"ApprovedRowMadePendingAgain", [](App& app) { return app.SetApproval("7", 1); },
     "UPDATE Approval SET approved = 0 WHERE id = 7;"},
    {"ApprovedRowDeleted", [](App& app) { return app.SetApproval("7", 1); }, "DELETE FROM Approval WHERE id = 7;"},
    {"ApprovedRowsIdGotASecondRow", [](App& app) { return app.SetApproval("7", 1); },
     "INSERT INTO Approval VALUES (7, 'SELECT 7', 1);"},
};

INSTANTIATE_TEST_SUITE_P(Cases, EachTouch, ::testing::ValuesIn(kTouches),
                         [](const auto& info) { return info.param.name; });

TEST_F(TakeBack, IsRefusedOnceTakenBackOrDecidedAgain) {
    const std::int64_t rejected = seqOf(app.SetApproval("7", 0));
    app.TakeBack(rejected);
    const std::int64_t again = seqOf(app.SetApproval("7", 0));

    // The row is gone again, as after the first rejection; still, that one
    // has been taken back already.
    const Rows logged = entries();
    EXPECT_EQ(failureOf([&] { app.TakeBack(rejected); }),
              texts::takeBackRefused(TakeBackRefused::Reason::DecidedSince));
    EXPECT_EQ(entries(), logged);
    EXPECT_EQ(*app.TakeBack(again).text, R"({"decided":1})");
}

TEST_F(TakeBack, IsRefusedForWhatIsNoDecisionOnOneRowOfThisFile) {
    RawConnection(file).run("INSERT INTO Approval VALUES ('dup', 'SELECT 1', 0), ('dup', 'SELECT 2', 0);");
    const json::JsonText both = app.SetApproval("dup", 0);
    EXPECT_EQ(*both.text, R"({"decided":2})");
    const std::int64_t all = nlohmann::json::parse(*app.ApproveAll().text).at("decided");
    EXPECT_EQ(all, 4);
    const Rows logged = entries();
    const std::int64_t firstOfBoth = 1;
    const std::int64_t firstOfAll = 3;

    using Reason = TakeBackRefused::Reason;
    EXPECT_EQ(failureOf([&] { app.TakeBack(firstOfBoth); }), texts::takeBackRefused(Reason::NotOneRow));
    EXPECT_EQ(failureOf([&] { app.TakeBack(firstOfAll); }), texts::takeBackRefused(Reason::NoSuchDecision));
    EXPECT_EQ(failureOf([&] { app.TakeBack(999); }), texts::takeBackRefused(Reason::NoSuchDecision));

    const std::string other = makeDatabase("other.db", approvalTable("(1, 'SELECT 1', 0)"));
    ASSERT_TRUE(testing::openAsRequested(app, other));
    const std::int64_t onOther = seqOf(app.SetApproval("1", 0));
    ASSERT_TRUE(testing::openAsRequested(app, file));
    EXPECT_EQ(failureOf([&] { app.TakeBack(onOther); }), texts::takeBackRefused(Reason::OtherFile));
    EXPECT_EQ(entries().size(), logged.size() + 1);
}

}  // namespace
}  // namespace velmarin
