// A log with one damaged page in the middle, the one that holds the
// outcomes: refused when it is opened, and found by verification when the
// page is damaged while the log is open.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "decisions/decision_log.hpp"
#include "decisions/verification.hpp"
#include "sample_batches.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

namespace velmarin {
namespace {

using decisions::DecisionLog;

// Forty batches of eight entries, each with its outcome.
void writeSettledBatches(DecisionLog& log) {
    for (std::int64_t batch = 0; batch < 40; ++batch) {
        const std::string id =
            log.append(testing::headerOf(decisions::Action::ApproveAll), testing::numberedRows(batch * 8 + 1, 8))
                .batchId;
        log.recordOutcome(id, decisions::Outcome::Done);
    }
}

// The number of the page that holds the outcomes' table, and the file's
// page size.
std::pair<std::int64_t, std::int64_t> outcomesPage(const std::string& file) {
    testing::RawConnection raw(file);
    const auto page = raw.rows("SELECT rootpage FROM sqlite_schema WHERE name = 'batch_outcome'");
    const auto size = raw.rows("PRAGMA page_size");
    return {std::stoll(*page.at(0).at(0)), std::stoll(*size.at(0).at(0))};
}

// Overwrites the page, as a failing disk or a stray write would.
void damagePage(const std::string& file, std::int64_t page, std::int64_t pageSize) {
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp((page - 1) * pageSize);
    out << std::string(static_cast<std::size_t>(pageSize), '\x5A');
}

TEST(DamagedLog, IsRefusedWhenOpened) {
    testing::TempDir dir;
    const std::string file = dir.file("decisions.sqlite");
    {
        DecisionLog log(file);
        writeSettledBatches(log);
    }
    const auto [page, pageSize] = outcomesPage(file);
    ASSERT_GT(page, 1);
    damagePage(file, page, pageSize);
    try {
        DecisionLog log(file);
        ADD_FAILURE() << "the damaged log was opened";
    } catch (const decisions::LogError& error) {
        EXPECT_EQ(error.failure(), decisions::LogFailure::Damaged) << error.what();
    }
}

TEST(DamagedLog, IsFoundByVerificationWhenDamagedWhileOpen) {
    testing::TempDir dir;
    const std::string file = dir.file("decisions.sqlite");
    DecisionLog log(file);
    writeSettledBatches(log);
    ASSERT_TRUE(decisions::verify(log).whole());
    // The pages written so far are moved from the WAL into the file.
    testing::RawConnection(file).run("PRAGMA wal_checkpoint(TRUNCATE)");
    const auto [page, pageSize] = outcomesPage(file);
    damagePage(file, page, pageSize);

    const decisions::Verification verification = decisions::verify(log);
    EXPECT_EQ(verification.fault, decisions::Fault::Damaged);
    EXPECT_NE(verification.damage, "");
}

}  // namespace
}  // namespace velmarin
