// The queue of texts a listing hands over for analysis: whether its texts
// are few and analysed at the end on the listing's own thread, or many and
// analysed by a second thread while more arrive, every text gets its own
// analysis, in the order of its ticket, and the queue serves the next
// listing afresh.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "review/risk/analysis_queue.hpp"

namespace velmarin {
namespace {

// count texts of every level, each its own.
std::vector<std::string> texts(int count) {
    const char* forms[] = {"SELECT a FROM t WHERE id = ", "DELETE FROM t -- ", "DROP TABLE t",
                           "UPDATE t SET a = ", "INSERT INTO t VALUES ('\u202e', "};
    std::vector<std::string> made;
    for (int i = 0; i < count; ++i) made.push_back(forms[i % 5] + std::to_string(i));
    return made;
}

void expectEachTextsAnalysis(AnalysisQueue& queue, const std::vector<std::string>& added) {
    for (std::size_t i = 0; i < added.size(); ++i) ASSERT_EQ(queue.add(added[i]), i);
    const std::vector<sqltext::Analysis> results = queue.finish();
    ASSERT_EQ(results.size(), added.size());
    for (std::size_t i = 0; i < added.size(); ++i)
        ASSERT_EQ(results[i], sqltext::analyse(added[i])) << "ticket " << i << ": " << added[i];
}

class AnalysisQueueSizes : public testing::TestWithParam<int> {};

// From no text to many chunks' worth, a last chunk partly filled included.
INSTANTIATE_TEST_SUITE_P(Counts, AnalysisQueueSizes, testing::Values(0, 1, 2047, 2048, 2049, 20000));

TEST_P(AnalysisQueueSizes, AnswersEveryTextsAnalysisInTicketOrderTwice) {
    AnalysisQueue queue;
    const std::vector<std::string> added = texts(GetParam());
    expectEachTextsAnalysis(queue, added);
    expectEachTextsAnalysis(queue, added);
}

TEST(AnalysisQueue, AbandonedTextsAreNotAnsweredToTheNextListing) {
    AnalysisQueue queue;
    for (const std::string& text : texts(9000)) queue.add(text);
    queue.abandon();
    expectEachTextsAnalysis(queue, {"DELETE FROM t", "SELECT 1"});
}

TEST(AnalysisQueue, EndsWithTextsStillWaiting) {
    // Destroyed mid-listing, with its second thread at work: nothing is
    // left running (the sanitizers and the test's end would show it).
    AnalysisQueue queue;
    for (const std::string& text : texts(9000)) queue.add(text);
}

}  // namespace
}  // namespace velmarin
