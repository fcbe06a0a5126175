// The memo of the listings' risks: it answers what the analysis answers,
// analyses each distinct text once while the listings show it, wherever it
// moves in them, and forgets the texts of older listings rather than
// growing with every one.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "review/risk/risk_memo.hpp"

namespace velmarin {
namespace {

// count texts numbered from first, of every level.
std::vector<std::string> texts(int first, int count) {
    std::vector<std::string> made;
    const char* forms[] = {"SELECT a FROM t WHERE id = ", "DELETE FROM t -- ",
                           "UPDATE t SET a = 1 WHERE id = ", "SELECT * FROM t LIMIT "};
    for (int i = first; i < first + count; ++i) made.push_back(forms[i % 4] + std::to_string(i));
    return made;
}

constexpr std::uint64_t kSeed = 7;

// Adds text as a listing hands it over.
void add(RiskMemo& memo, const std::string& text) {
    memo.add(text, listedTextOf(text, kSeed));
}

// One listing of shown; answers what the memo answers for its rows.
std::vector<sqltext::Analysis> list(RiskMemo& memo, const std::vector<std::string>& shown) {
    memo.beginListing();
    for (const std::string& text : shown) add(memo, text);
    return memo.endListing();
}

// Each answer is the analysis of its own row's text.
void expectAnswersOf(const std::vector<std::string>& shown, const std::vector<sqltext::Analysis>& answers) {
    ASSERT_EQ(answers.size(), shown.size());
    for (std::size_t row = 0; row < shown.size(); ++row)
        ASSERT_EQ(answers[row], sqltext::analyse(shown[row])) << "row " << row << ": " << shown[row];
}

TEST(RiskMemo, AnswersWhatTheAnalysisAnswersAsItGrows) {
    RiskMemo memo;
    const std::vector<std::string> shown = texts(0, 5000);
    for (int round = 0; round < 2; ++round) expectAnswersOf(shown, list(memo, shown));
    // Texts that differ only in length or by one byte are different texts.
    const std::vector<std::string> alike = {"DELETE FROM t", "DELETE FROM t WHERE id = 1",
                                            std::string("DELETE FROM t\0", 14)};
    expectAnswersOf(alike, list(memo, alike));
}

// A listing that failed half-way leaves nothing the next one answers from.
TEST(RiskMemo, AListingLeftHalfWayDoesNotShiftTheNextOnesAnswers) {
    RiskMemo memo;
    memo.beginListing();
    for (const std::string& text : texts(100, 3000)) add(memo, text);
    const std::vector<std::string> shown = texts(0, 50);
    expectAnswersOf(shown, list(memo, shown));
}

TEST(RiskMemo, AnalysesEachDistinctTextOnceWhileItIsListed) {
    RiskMemo memo;
    std::vector<std::string> shown = texts(0, 3000);
    const std::vector<std::string> again = texts(0, 1000);
    shown.insert(shown.end(), again.begin(), again.end());
    // The texts shown again wait, in the first listing, for the same analysis.
    expectAnswersOf(shown, list(memo, shown));
    EXPECT_EQ(memo.analysesMade(), 3000u);
    list(memo, shown);
    EXPECT_EQ(memo.analysesMade(), 3000u) << "the next listing of the same texts analyses none";
    list(memo, texts(2000, 2000));
    EXPECT_EQ(memo.analysesMade(), 4000u) << "only the 1000 new texts are analysed";
}

// A text the last listing showed is found again wherever it moved: rows
// decided before it, rows added before it, the order changed.
TEST(RiskMemo, FindsTheLastListingsTextsWhereverTheyMoved) {
    RiskMemo memo;
    std::vector<std::string> shown = texts(0, 1000);
    list(memo, shown);
    shown.erase(shown.begin() + 10, shown.begin() + 500);  // a gap wider than a few rows
    shown.erase(shown.begin() + 3);
    shown.insert(shown.begin(), "SELECT 'new'");
    std::reverse(shown.begin() + 600, shown.end());
    list(memo, shown);
    EXPECT_EQ(memo.analysesMade(), 1001u) << "only the new text is analysed";
}

TEST(RiskMemo, ForgetsTheTextsOfOlderListings) {
    RiskMemo memo;
    for (int listing = 0; listing < 40; ++listing) {
        list(memo, texts(listing * 2000, 2000));
        ASSERT_EQ(memo.size(), 2000u) << "only the last listing's texts, after listing " << listing;
    }
    // The last listing's texts are still known.
    const std::size_t made = memo.analysesMade();
    list(memo, texts(39 * 2000, 2000));
    EXPECT_EQ(memo.analysesMade(), made);
}

}  // namespace
}  // namespace velmarin
