// Changes the program never makes, made to a log by hand. The triggers
// refuse any UPDATE or DELETE; with them dropped, as anyone holding the file
// can, verification names the first entry changed and how.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "decisions/decision_log.hpp"
#include "decisions/verification.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"
#include "tampering_cases.hpp"

namespace velmarin {
namespace {

using decisions::DecisionLog;
using Rows = std::vector<std::vector<testing::Cell>>;

TEST(AppendOnly, TriggersRefuseChangesAndRemovals) {
    testing::TempDir dir;
    const std::string file = dir.file("decisions.sqlite");
    DecisionLog log(file);
    testing::writeSampleLog(log);
    log.recordOutcome(log.batchesWithoutOutcome().front(), decisions::Outcome::Done);

    testing::RawConnection raw(file);
    const Rows before = raw.rows("SELECT * FROM decision ORDER BY seq");
    for (const char* sql :
         {"UPDATE decision_entry SET query = 'changed' WHERE seq = 2", "DELETE FROM decision_entry WHERE seq = 7",
          "DELETE FROM decision_entry", "UPDATE decision_batch SET reason = 'changed'", "DELETE FROM decision_batch",
          "UPDATE batch_outcome SET outcome = 'abandoned'", "DELETE FROM batch_outcome",
          "UPDATE batch_effect SET facts = '{}'", "DELETE FROM batch_effect"}) {
        EXPECT_EQ(raw.tryRun(sql), SQLITE_CONSTRAINT) << sql;
    }
    EXPECT_EQ(raw.rows("SELECT * FROM decision ORDER BY seq"), before);
    EXPECT_EQ(raw.rows("SELECT count(*) FROM decision_batch"), (Rows{{"3"}}));
    EXPECT_EQ(raw.rows("SELECT outcome FROM batch_outcome"), (Rows{{"done"}}));
    EXPECT_TRUE(decisions::verify(log).whole());
}

class Tampering : public ::testing::TestWithParam<testing::TamperCase> {};

TEST_P(Tampering, IsFoundAtTheFirstBadEntry) {
    const testing::TamperCase& c = GetParam();
    testing::TempDir dir;
    const std::string file = dir.file("decisions.sqlite");
    {
        DecisionLog log(file);
        testing::writeSampleLog(log);
        ASSERT_TRUE(decisions::verify(log).whole());
    }
    testing::tamperWith(file, c);
    DecisionLog log(file);
    decisions::Verification verification = decisions::verify(log);
    EXPECT_EQ(verification.fault, c.fault);
    EXPECT_EQ(verification.firstBadSeq, c.firstBadSeq);
}

INSTANTIATE_TEST_SUITE_P(Cases, Tampering, ::testing::ValuesIn(testing::tamperCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmarin
