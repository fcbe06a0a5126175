// Search in the real window over a queue of 1 000 000 pending queries: words
// typed in the search box, which only the last row holds, narrow the
// pending table to that row, and approving it there approves it in the
// file.

#include <gdk/gdk.h>

#include <thread>

#include "review_window.hpp"

namespace velmarin::testing {
namespace {

constexpr int kRows = 1000000;
const std::string kLastQuery = "UPDATE siparis SET durum = 'KARGODA' WHERE id = 1000000";

class SearchTest : public ReviewWindowTest {
protected:
    // queries.db with kRows pending queries, "SELECT 1" onwards, the last
    // one kLastQuery.
    std::string makeQueue() {
        return makeDatabase("queries.db",
                            approvalTable("") +
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                std::to_string(kRows - 1) +
                                ") INSERT INTO Approval SELECT CAST(i AS TEXT), 'SELECT ' || i, 0 FROM n;"
                                "INSERT INTO Approval VALUES ('" +
                                std::to_string(kRows) + "', '" + escapedForSql(kLastQuery) + "', 0);");
    }

    static std::string escapedForSql(const std::string& text) {
        std::string escaped;
        for (char c : text) escaped += c == '\'' ? std::string("''") : std::string(1, c);
        return escaped;
    }

    // Types text with the display's keyboard, a key a character.
    static void type(Page& page, const std::string& text) {
        for (char c : text) page.controller().pressKey(gdk_unicode_to_keyval(static_cast<unsigned char>(c)), 0);
    }
};

TEST_F(SearchTest, WordsOnlyTheLastRowHoldsShowItAndItIsApprovedFromThere) {
    const std::string file = makeQueue();
    runProgram([&](Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Varsayılanı Yükle (queries.db)').length === 1"));
        page.click("Varsayılanı Yükle (queries.db)");
        ASSERT_TRUE(
            page.waitFor("document.querySelectorAll('table').length === 2 && "
                         "bodyRows(0)[0].cells[0].textContent === 'SELECT 1'",
                         60s))
            << page.text().substr(0, 2000);

        page.run("document.querySelector('input[type=search]').focus();");
        type(page, "kargoda");
        const auto typed = std::chrono::steady_clock::now();
        ASSERT_TRUE(
            page.waitFor("document.querySelectorAll('table')[0].getAttribute('aria-rowcount') === '2' && "
                         "bodyRows(0)[0].cells[0].textContent === " +
                             nlohmann::json(kLastQuery).dump(),
                         60s))
            << page.text().substr(0, 2000);
        RecordProperty("search_shown_ms", std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                             std::chrono::steady_clock::now() - typed)
                                                             .count()));
        EXPECT_NE(page.text().find("1 / " + std::to_string(kRows) + " sorgu"), std::string::npos)
            << page.text().substr(0, 2000);

        page.clickInRow(kLastQuery, "Onayla");
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        const std::string approved = "SELECT count(*), max(id) FROM Approval WHERE approved = 1";
        while (read(file, approved) != std::vector<std::vector<Cell>>{{"1", std::to_string(kRows)}} &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(100ms);
        EXPECT_EQ(read(file, approved), (std::vector<std::vector<Cell>>{{"1", std::to_string(kRows)}}));
    });
}

}  // namespace
}  // namespace velmarin::testing
