// The reader's promise under random writes: after any mix of inserts, text
// changes, rowid changes and deletes by another connection, every row
// inserted or changed since the last mark lies in a range, and every row
// deleted lies in a range widened to its neighbours, unless the answer is
// unknown. The answer must also be known often enough to be of use.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "changes/wal_file.hpp"
#include "review/changes/wal_changes.hpp"

namespace velmarin::testing {
namespace {

using review::WalChanges;
using review::WalMark;

class RandomWriter {
public:
    RandomWriter(WalFile& file, unsigned seed) : file_(file), random_(seed) {}

    // One transaction of a few random statements.
    void writeTransaction() {
        file_.writer().run("BEGIN");
        const int statements = pick(1, 4);
        for (int i = 0; i < statements; ++i) writeStatement();
        file_.writer().run("COMMIT");
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::int64_t someRowid() { return pick(1, static_cast<int>(std::max<std::int64_t>(1, nextRowid_))); }
    // Mostly short texts; now and then one long enough for overflow pages.
    std::string text() { return "printf('%.*c', " + std::to_string(pick(0, 99) == 0 ? 6000 : pick(1, 150)) + ", 'a')"; }

    void writeStatement() {
        const std::string rowid = std::to_string(someRowid());
        // Inserts most often, as a queue grows; changes and deletes now and then.
        switch (pick(0, 9)) {
            case 0:
            case 1:
            case 2:
            case 3: {
                const int count = pick(1, 30);
                for (int i = 0; i < count; ++i)
                    file_.writer().run("INSERT INTO Approval (id, query) VALUES (" + std::to_string(++nextRowid_) +
                                       ", " + text() + ")");
                break;
            }
            case 4:
            case 5:  // the same length, one byte changed
                file_.writer().run("UPDATE Approval SET query = 'b' || substr(query, 2) WHERE id = " + rowid);
                break;
            case 6:
                file_.writer().run("UPDATE Approval SET query = " + text() + " WHERE id = " + rowid);
                break;
            case 7:
            case 8:
                file_.writer().run("DELETE FROM Approval WHERE id BETWEEN " + rowid + " AND " + rowid + " + " +
                                   std::to_string(pick(0, 9) == 0 ? 3 : 0));
                break;
            case 9:
                file_.writer().run("UPDATE Approval SET id = " + std::to_string(++nextRowid_) + " WHERE id = " + rowid);
                break;
        }
    }

    WalFile& file_;
    std::mt19937 random_;
    std::int64_t nextRowid_ = 0;
};

struct Run {
    WalFileShape shape;
    unsigned seed;
    // Of the rounds, how many at least must be known. Under auto-vacuum most
    // are not: each new page is entered in the pointer map.
    int knownRounds;
};

class RandomChanges : public ::testing::TestWithParam<Run> {};

TEST_P(RandomChanges, AreAllInRangesOrUnknown) {
    constexpr int kRounds = 150;  // of one to three transactions each
    WalFile file(GetParam().shape);
    RandomWriter writer(file, GetParam().seed);
    for (int i = 0; i < 10; ++i) writer.writeTransaction();

    WalMark since = file.reader().mark();
    std::map<std::int64_t, std::string> listed = file.rows();
    int known = 0;
    std::mt19937 rounds(GetParam().seed);
    for (int round = 0; round < kRounds; ++round) {
        const int transactions = std::uniform_int_distribution<int>(1, 3)(rounds);
        for (int i = 0; i < transactions; ++i) writer.writeTransaction();

        WalMark now;
        const WalChanges changes = file.reader().changesSince(since, now);
        const std::map<std::int64_t, std::string> current = file.rows();
        if (!changes.unknown) {
            ++known;
            expectSortedAndMerged(changes);
            for (const auto& [rowid, text] : current) {
                auto was = listed.find(rowid);
                if (was == listed.end() || was->second != text) {
                    EXPECT_TRUE(inRanges(changes, rowid)) << "round " << round << ": row " << rowid << " changed";
                }
            }
            for (const auto& [rowid, text] : listed) {
                if (!current.count(rowid)) {
                    EXPECT_TRUE(inWidenedRanges(changes, file, rowid))
                        << "round " << round << ": row " << rowid << " deleted";
                }
            }
        }
        ASSERT_TRUE(now.valid);
        since = now;
        listed = current;
    }
    EXPECT_GE(known, GetParam().knownRounds)
        << "the changes were unknown in " << kRounds - known << " of " << kRounds << " rounds";
}

INSTANTIATE_TEST_SUITE_P(WalChanges, RandomChanges,
                         ::testing::Values(Run{{1024, false}, 1, 50}, Run{{1024, false}, 2, 50},
                                           Run{{4096, false}, 3, 50}, Run{{512, false}, 4, 50},
                                           Run{{1024, true}, 5, 5}),
                         [](const ::testing::TestParamInfo<Run>& info) {
                             return "Pages" + std::to_string(info.param.shape.pageSize) +
                                    (info.param.shape.autoVacuum ? "AutoVacuum" : "") + "Seed" +
                                    std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace velmarin::testing
