// Locks held by another connection, in both journal modes: a decision or a
// listing waits for a lock that is let go within the wait and is saved; one
// that meets a lock held longer fails with the busy text, and a failed
// commit leaves nothing behind.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <latch>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/app_fixture.hpp"

namespace velmarin {
namespace {

using namespace std::chrono_literals;
using testing::approvalTable;
using testing::Cell;
using testing::RawConnection;
using testing::StoreFixture;
using Messages = std::vector<std::string>;
using Rows = std::vector<std::vector<Cell>>;

const std::string kBusy = "database is locked (5) (SQLITE_BUSY)";

// How the other connection holds the file.
struct Lock {
    std::string name;
    std::string journalMode;  // "delete" (rollback journal) or "wal"
    std::string begin;        // starts the other connection's transaction
    bool keepsReadersOut;     // listings cannot read while it is held
    // Test names show the case, not its bytes.
    friend void PrintTo(const Lock& c, std::ostream* out) { *out << c.name; }
};

const Lock kLocks[] = {
    {"RollbackReserved", "delete", "BEGIN IMMEDIATE", false},
    {"RollbackExclusive", "delete", "BEGIN EXCLUSIVE", true},
    {"WalReserved", "wal", "BEGIN IMMEDIATE", false},
    {"WalExclusive", "wal", "BEGIN EXCLUSIVE", false},
};

// One operation as the page makes it, with the rows 1 and 2 it leaves.
struct Operation {
    std::string name;
    std::function<void(ApprovalStore&)> run;
    Rows after;
    std::string logPrefix;  // of its failure line
};

const Operation kDecisions[] = {
    {"Approve", [](ApprovalStore& a) { a.setApproval("1", true); }, {{"1", "1"}, {"2", "0"}}, "Update Error: "},
    {"Reject", [](ApprovalStore& a) { a.setApproval("1", false); }, {{"2", "0"}}, "Delete Error: "},
    {"ApproveAll", [](ApprovalStore& a) { a.approveAll(); }, {{"1", "1"}, {"2", "1"}}, "ApproveAll Error: "},
    {"ApproveListed",
     [](ApprovalStore& a) { a.approveListed({"2"}); },
     {{"1", "0"}, {"2", "1"}},
     "ApproveListed Error: "},
};

const Operation kListing = {"PendingListing",
                            [](ApprovalStore& a) {
                                EXPECT_EQ(
                                    *a.pendingQueries().text,
                                    R"([{"id":"1","query":"a","approved":0},{"id":"2","query":"b","approved":0}])");
                            },
                            {{"1", "0"}, {"2", "0"}},
                            "Query Error: "};

class AppLocking : public StoreFixture {
protected:
    std::string makeFile(const Lock& lock) {
        return makeDatabase(
            "q.db", "PRAGMA journal_mode = " + lock.journalMode + ";" + approvalTable("('1', 'a', 0), ('2', 'b', 0)"));
    }

    // The other connection, holding lock with a write of its own in it; it
    // waits for locks too, so its own commit never fails.
    std::unique_ptr<RawConnection> holdLock(const std::string& file, const Lock& lock) {
        auto other = std::make_unique<RawConnection>(file);
        sqlite3_busy_timeout(other->handle(), 5000);
        other->run(lock.begin + "; INSERT INTO Approval VALUES ('held', 'h', 3)");
        return other;
    }

    Rows rowsOneAndTwo(const std::string& file) {
        return read(file, "SELECT id, approved FROM Approval WHERE id IN ('1', '2') ORDER BY rowid");
    }
};

struct BriefLockCase {
    Lock lock;
    Operation operation;
    // Test names show the case, not its bytes.
    friend void PrintTo(const BriefLockCase& c, std::ostream* out) { *out << c.lock.name << c.operation.name; }
};

class UnderABriefLock : public AppLocking, public ::testing::WithParamInterface<BriefLockCase> {};

TEST_P(UnderABriefLock, WaitsAndSucceeds) {
    const auto& [lock, operation] = GetParam();
    std::string file = makeFile(lock);
    ASSERT_NO_THROW(store.connect(file));
    log.clear();

    auto other = holdLock(file, lock);
    std::thread release([&] {
        std::this_thread::sleep_for(200ms);
        other->run("COMMIT");
    });
    operation.run(store);
    release.join();

    EXPECT_EQ(rowsOneAndTwo(file), operation.after);
    EXPECT_TRUE(log.lines().empty());
}

std::vector<BriefLockCase> briefLockCases() {
    std::vector<BriefLockCase> cases;
    for (const Lock& lock : kLocks) {
        for (const Operation& decision : kDecisions) cases.push_back({lock, decision});
        cases.push_back({lock, kListing});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, UnderABriefLock, ::testing::ValuesIn(briefLockCases()),
                         [](const auto& info) { return info.param.lock.name + info.param.operation.name; });

class UnderALongLock : public AppLocking, public ::testing::WithParamInterface<Lock> {
protected:
    // A wait short enough to keep the test quick.
    ApprovalStore shortWait{100ms};
};

TEST_P(UnderALongLock, DecisionsFailWithTheBusyTextAndChangeNothing) {
    std::string file = makeFile(GetParam());
    ASSERT_NO_THROW(shortWait.connect(file));
    log.clear();
    auto other = holdLock(file, GetParam());

    Messages expectedLog;
    for (const Operation& decision : kDecisions) {
        EXPECT_EQ(failureOf([&] { decision.run(shortWait); }), kBusy) << decision.name;
        expectedLog.push_back(decision.logPrefix + kBusy);
    }
    EXPECT_EQ(log.messages(), expectedLog);
    other->run("COMMIT");
    EXPECT_EQ(rowsOneAndTwo(file), (Rows{{"1", "0"}, {"2", "0"}}));

    kDecisions[0].run(shortWait);
    EXPECT_EQ(rowsOneAndTwo(file), kDecisions[0].after) << "works again once the lock is gone";
}

TEST_P(UnderALongLock, ListingsFailOnlyWhileReadersAreKeptOut) {
    std::string file = makeFile(GetParam());
    ASSERT_NO_THROW(shortWait.connect(file));
    log.clear();
    auto other = holdLock(file, GetParam());

    if (GetParam().keepsReadersOut) {
        EXPECT_EQ(failureOf([&] { shortWait.pendingQueries(); }), kBusy);
        EXPECT_EQ(log.messages(), Messages{"Query Error: " + kBusy});
    } else {
        kListing.run(shortWait);
        EXPECT_TRUE(log.lines().empty());
    }
    other->run("COMMIT");
    kListing.run(shortWait);
}

// A listing that meets a lock keeping readers out waits for it once, not
// once for the content check and once more for the query: the lock is let
// go half a wait after the first wait has run out, so a second wait would
// have read the rows.
TEST_F(AppLocking, AListingWaitsForALockOnceAndThenFails) {
    const std::chrono::milliseconds wait = 1000ms;
    ApprovalStore waiting{wait};
    std::string file = makeFile(kLocks[1]);
    ASSERT_NO_THROW(waiting.connect(file));
    log.clear();

    for (const auto& [name, list] : std::vector<std::pair<std::string, std::function<void()>>>{
             {"PendingListing", [&] { waiting.pendingListing(); }},
             {"GetPendingQueries", [&] { waiting.pendingQueries(); }}}) {
        auto other = holdLock(file, kLocks[1]);
        std::thread release([&] {
            std::this_thread::sleep_for(wait * 3 / 2);
            other->run("COMMIT");
        });
        EXPECT_EQ(failureOf(list), kBusy) << name;
        release.join();
        EXPECT_EQ(log.messages(), Messages{"Query Error: " + kBusy}) << name;
        log.clear();
    }
}

// Listings called at the same moment under a lock that keeps readers out
// each wait for it once, counted from their own call: none waits its turn
// behind another's wait first. Every listing of the page runs at once; each
// must fail within twice the wait, where waiting in turn would take the
// last of them four waits.
TEST_F(AppLocking, OverlappingListingsEachWaitForALockOnce) {
    const std::chrono::milliseconds wait = 2000ms;
    ApprovalStore waiting{wait};
    std::string file = makeFile(kLocks[1]);
    ASSERT_NO_THROW(waiting.connect(file));
    log.clear();
    auto other = holdLock(file, kLocks[1]);

    const std::vector<std::pair<std::string, std::function<void()>>> listings = {
        {"PendingListing", [&] { waiting.pendingListing(); }},
        {"ApprovedListing", [&] { waiting.approvedListing(); }},
        {"GetPendingQueries", [&] { waiting.pendingQueries(); }},
        {"GetApprovedQueries", [&] { waiting.approvedQueries(); }}};
    std::vector<std::string> failures(listings.size());
    std::vector<std::chrono::steady_clock::duration> took(listings.size());
    std::latch together(static_cast<std::ptrdiff_t>(listings.size()));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < listings.size(); ++i)
        threads.emplace_back([&, i] {
            together.arrive_and_wait();
            const auto start = std::chrono::steady_clock::now();
            failures[i] = failureOf(listings[i].second);
            took[i] = std::chrono::steady_clock::now() - start;
        });
    for (std::thread& thread : threads) thread.join();
    other->run("COMMIT");

    for (std::size_t i = 0; i < listings.size(); ++i) {
        const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(took[i]);
        EXPECT_EQ(failures[i], kBusy) << listings[i].first;
        EXPECT_GE(tookMs, wait) << listings[i].first << " gave up before its wait was over";
        EXPECT_LT(tookMs, 2 * wait) << listings[i].first << " waited more than once";
    }
    EXPECT_EQ(log.messages(), Messages(listings.size(), "Query Error: " + kBusy));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnderALongLock, ::testing::ValuesIn(kLocks),
                         [](const auto& info) { return info.param.name; });

// Another party that commits one insert after another holds the write lock
// nearly all the time and frees it only for moments between its
// transactions; decisions must still get through within the wait.
class BesideABusyWriter : public AppLocking, public ::testing::WithParamInterface<std::string> {};

TEST_P(BesideABusyWriter, EveryDecisionIsSaved) {
    std::string file = makeDatabase("q.db", "PRAGMA journal_mode = " + GetParam() + ";" +
                                                approvalTable("('1', 'a', 0), ('2', 'b', 0), ('3', 'c', 0), "
                                                              "('4', 'd', 0), ('5', 'e', 0), ('6', 'f', 0)"));
    ASSERT_NO_THROW(store.connect(file));
    log.clear();

    // A process of its own, as the other party is: one that inserts until
    // it is killed. It says so on a pipe once it is well under way.
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t writer = fork();
    ASSERT_NE(writer, -1);
    if (writer == 0) {
        sqlite3* other = nullptr;
        sqlite3_open(file.c_str(), &other);
        sqlite3_busy_timeout(other, 5000);
        for (int count = 1;; ++count) {
            sqlite3_exec(other, "INSERT INTO Approval VALUES ('w', 'written meanwhile', 3)", nullptr, nullptr, nullptr);
            if (count == 20) [[maybe_unused]]
                auto written = ::write(started[1], "!", 1);
        }
    }
    // The writer goes whatever happens below, a thrown failure included.
    const std::unique_ptr<const pid_t, void (*)(const pid_t*)> stopWriter(&writer, [](const pid_t* pid) {
        ::kill(*pid, SIGKILL);
        ::waitpid(*pid, nullptr, 0);
    });
    char mark;
    ASSERT_EQ(::read(started[0], &mark, 1), 1);
    ::close(started[0]);
    ::close(started[1]);

    for (const char* id : {"1", "2", "3"}) store.setApproval(id, true);
    store.setApproval("4", false);
    store.approveListed({"5", "6"});

    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(read(file, "SELECT id, approved FROM Approval WHERE id <> 'w' ORDER BY rowid"),
              (Rows{{"1", "1"}, {"2", "1"}, {"3", "1"}, {"5", "1"}, {"6", "1"}}));
}

INSTANTIATE_TEST_SUITE_P(JournalModes, BesideABusyWriter, ::testing::Values("delete", "wal"),
                         [](const auto& info) { return info.param == "wal" ? "Wal" : "Rollback"; });

TEST_F(AppLocking, ReaderHoldingTheFileFailsTheCommitOfApproveAll) {
    std::string file = makeFile(kLocks[0]);
    ApprovalStore shortWait{100ms};
    ASSERT_NO_THROW(shortWait.connect(file));
    log.clear();
    RawConnection reader(file);
    reader.run("BEGIN; SELECT count(*) FROM Approval;");

    EXPECT_EQ(failureOf([&] { shortWait.approveAll(); }), kBusy);
    EXPECT_EQ(log.messages(), Messages{"ApproveAll Commit Error: " + kBusy});
    reader.run("COMMIT");
    EXPECT_EQ(rowsOneAndTwo(file), (Rows{{"1", "0"}, {"2", "0"}}));

    // The pooled connection carries no open transaction: the next change is
    // committed and seen by everyone else.
    shortWait.setApproval("2", true);
    EXPECT_EQ(rowsOneAndTwo(file), (Rows{{"1", "0"}, {"2", "1"}}));
    shortWait.approveAll();
    EXPECT_EQ(rowsOneAndTwo(file), (Rows{{"1", "1"}, {"2", "1"}}));
    EXPECT_EQ(log.messages().size(), 1u);
}

TEST_F(AppLocking, ListingHoldsItsReadLockOnlyWhileReading) {
    std::string file = makeFile(kLocks[0]);
    ASSERT_NO_THROW(store.connect(file));
    kListing.run(store);
    RawConnection writer(file);
    EXPECT_EQ(writer.tryRun("BEGIN EXCLUSIVE; DELETE FROM Approval WHERE id = '1'; COMMIT;"), 0)
        << "a finished listing leaves no lock behind";
}

}  // namespace
}  // namespace velmarin
