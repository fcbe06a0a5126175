// Decisions on a disk that fails once. The store reaches the file through a
// VFS that counts every write, sync, truncate and lock a decision makes; a
// clean run counts them, then the decision is made again on a fresh copy of
// the file for each of those calls failing in turn. Every time, the decision
// must be saved and reported saved, or left unsaved and reported failed
// with its reason; the file must pass integrity_check as another program
// reads it; the store's next listing must show what the file holds; and a
// failed decision made again, the disk working again, must be saved.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "review/store/approval_store.hpp"
#include "support/faulty_disk.hpp"
#include "support/log_capture.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

namespace velmarin::testing {
namespace {

constexpr int kRows = 1000;
// The row an approve or a reject decides, halfway down the table.
constexpr const char* kDecidedId = "q0500";

enum class Decision { Approve, Reject, ApproveAll };

struct FaultCase {
    std::string name;
    Decision decision;
    std::string journalMode;
    DiskFault fault;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<FaultCase> allCases() {
    struct Named {
        const char* name;
        Decision decision;
    };
    const Named decisions[] = {
        {"Approve", Decision::Approve}, {"Reject", Decision::Reject}, {"ApproveAll", Decision::ApproveAll}};
    std::vector<FaultCase> cases;
    for (const Named& decision : decisions)
        for (const char* journalMode : {"Delete", "Wal"})
            for (DiskFault fault : {DiskFault::IoError, DiskFault::DiskFull}) {
                std::ostringstream name;
                name << decision.name << "In" << journalMode << "JournalOn" << fault;
                cases.push_back({name.str(), decision.decision, journalMode, fault});
            }
    return cases;
}

// The table as another program sees it: each row's id and approved value,
// by id.
using TableRows = std::vector<std::vector<Cell>>;

TableRows tableRows(RawConnection& db) {
    return db.rows("SELECT id, approved FROM Approval ORDER BY id");
}

// The table the decision leaves when it is saved.
TableRows decided(TableRows rows, Decision decision) {
    if (decision == Decision::Reject) {
        std::erase_if(rows, [](const std::vector<Cell>& row) { return row[0] == kDecidedId; });
        return rows;
    }
    for (std::vector<Cell>& row : rows)
        if (decision == Decision::ApproveAll || row[0] == kDecidedId) row[1] = "1";
    return rows;
}

// The pending ids of a table, in id order.
std::vector<std::string> pendingIds(const TableRows& rows) {
    std::vector<std::string> ids;
    for (const std::vector<Cell>& row : rows)
        if (row[1] == "0") ids.push_back(*row[0]);
    return ids;
}

// The ids of a listing's JSON text, in id order.
std::vector<std::string> listedIds(const std::string& listing) {
    std::vector<std::string> ids;
    for (const nlohmann::json& record : nlohmann::json::parse(listing)) ids.push_back(record.at("id"));
    std::sort(ids.begin(), ids.end());
    return ids;
}

void decide(ApprovalStore& store, Decision decision) {
    switch (decision) {
        case Decision::Approve:
            store.setApproval(kDecidedId, true);
            return;
        case Decision::Reject:
            store.setApproval(kDecidedId, false);
            return;
        case Decision::ApproveAll:
            store.approveAll();
            return;
    }
}

// What one decision on a fresh copy of the file came to.
struct Outcome {
    std::size_t calls = 0;                   // writes, syncs, truncates and locks it made
    bool faultMade = false;                  // whether the chosen call was reached, and failed
    std::optional<std::string> failure;      // the reason it was reported failed with
    std::optional<std::string> nextListing;  // the store's next pending listing, unless it failed
    TableRows table;                         // the table as another program then reads it
    std::string integrity;                   // that program's integrity_check
    // When it failed: the same decision made again on the same store, the
    // disk working again, and the table it left.
    std::optional<std::string> retryFailure;
    TableRows tableAfterRetry;
};

class DiskFaultTest : public ::testing::TestWithParam<FaultCase> {
protected:
    // kRows pending rows "q0000" .. "q0999" in the case's journal mode.
    void SetUp() override {
        RawConnection db(original_);
        db.run("PRAGMA journal_mode = " + GetParam().journalMode);
        db.run(
            "CREATE TABLE Approval (id TEXT PRIMARY KEY, query TEXT, approved INTEGER);"
            "INSERT INTO Approval WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < " +
            std::to_string(kRows - 1) +
            ") SELECT printf('q%04d', x), 'SELECT * FROM orders WHERE id = ' || x, 0 FROM n;");
        before_ = tableRows(db);
    }

    // Makes the case's decision on a fresh copy of the file, with call
    // failAt failing (none when 0).
    Outcome decideOnce(std::size_t failAt) {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(copy_ + suffix);
        std::filesystem::copy_file(original_, copy_);

        Outcome outcome;
        {
            ApprovalStore store;
            store.connect(FaultyDisk::uriOf(copy_));
            // The page shows the listing before the reviewer decides.
            store.pendingQueries();

            if (failAt == 0)
                disk_.count();
            else
                disk_.failCall(failAt, GetParam().fault);
            try {
                decide(store, GetParam().decision);
            } catch (const OperationFailed& error) {
                outcome.failure = error.what();
            }
            outcome.calls = disk_.calls();
            outcome.faultMade = disk_.failed();
            disk_.stop();

            try {
                outcome.nextListing = *store.pendingQueries().text;
            } catch (const OperationFailed& error) {
                ADD_FAILURE() << "call " << failAt << ": the next listing failed: " << error.what();
            }

            // Read while the store still has the file open, as another
            // program would read it then.
            RawConnection db(copy_);
            outcome.table = tableRows(db);
            const std::vector<std::vector<Cell>> check = db.rows("PRAGMA integrity_check");
            outcome.integrity = check.size() == 1 && check[0][0] ? *check[0][0] : "no answer";

            if (outcome.failure) {
                try {
                    decide(store, GetParam().decision);
                } catch (const OperationFailed& error) {
                    outcome.retryFailure = error.what();
                }
                outcome.tableAfterRetry = tableRows(db);
            }
        }
        return outcome;
    }

    TempDir dir;
    LogCapture log;
    FaultyDisk disk_;
    const std::string original_ = dir.file("original.db");
    const std::string copy_ = dir.file("decided.db");
    TableRows before_;
};

TEST_P(DiskFaultTest, EachFailingCallLeavesTheDecisionSavedAndSaidSoOrUnsavedAndReportedFailed) {
    const FaultCase& c = GetParam();
    const TableRows after = decided(before_, c.decision);
    const std::string expectedReason = c.fault == DiskFault::DiskFull ? "database or disk is full" : "disk I/O error";

    const Outcome clean = decideOnce(0);
    ASSERT_FALSE(clean.failure) << *clean.failure;
    ASSERT_EQ(clean.table, after);
    ASSERT_GT(clean.calls, 0U);

    std::size_t falseClaims = 0;
    std::size_t corruptFiles = 0;
    std::size_t wrongListings = 0;
    std::size_t savedAndSaidSo = 0;
    std::size_t unsavedAndReported = 0;
    for (std::size_t n = 1; n <= clean.calls; ++n) {
        const Outcome outcome = decideOnce(n);
        // The same calls run up to the failing one, so it is always reached.
        EXPECT_TRUE(outcome.faultMade) << "call " << n << " of " << clean.calls << " was never made";

        const bool saved = outcome.table == after;
        const bool unsaved = outcome.table == before_;
        if (saved && !outcome.failure) {
            ++savedAndSaidSo;
        } else if (unsaved && outcome.failure) {
            ++unsavedAndReported;
        } else {
            ++falseClaims;
            ADD_FAILURE() << "call " << n << " failing: "
                          << (outcome.failure ? "reported failed (" + *outcome.failure + ")" : "reported saved")
                          << ", yet the decision is " << (saved ? "saved" : "not saved")
                          << (saved || unsaved ? "" : " and the table was changed otherwise");
        }
        if (outcome.failure) {
            EXPECT_NE(outcome.failure->find(expectedReason), std::string::npos)
                << "call " << n << " failing: the reason given is " << *outcome.failure;
        }
        if (outcome.failure) {
            EXPECT_FALSE(outcome.retryFailure)
                << "call " << n << " failing: made again, the decision failed with " << *outcome.retryFailure;
            EXPECT_EQ(outcome.tableAfterRetry, after)
                << "call " << n << " failing: made again, the decision was not saved";
        }
        if (outcome.integrity != "ok") {
            ++corruptFiles;
            ADD_FAILURE() << "call " << n << " failing: integrity_check says " << outcome.integrity;
        }
        if (outcome.nextListing && listedIds(*outcome.nextListing) != pendingIds(outcome.table)) {
            ++wrongListings;
            ADD_FAILURE() << "call " << n << " failing: the next listing does not show the file's pending rows";
        }
    }

    std::cout << c.name << ": " << clean.calls << " fault points (" << savedAndSaidSo << " saved and said so, "
              << unsavedAndReported << " unsaved and reported failed), " << falseClaims << " false claims, "
              << corruptFiles << " corrupt files, " << wrongListings << " wrong listings\n";
}

INSTANTIATE_TEST_SUITE_P(Decisions, DiskFaultTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmarin::testing
