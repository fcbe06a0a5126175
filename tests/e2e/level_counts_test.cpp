// The level buttons in the real window come with the rows: the process
// tells the page a listing's counts as soon as its rows' risks are made,
// and that the queue it answered the first rows of can be listed whole,
// not at the page's next refresh; and they stay shown while another
// program inserts a row a second, each refresh then bringing a listing of
// its own whose counts come after its rows.

#include <atomic>
#include <thread>

#include "review_window.hpp"

namespace velmarin::testing {
namespace {

// More distinct texts than the risk worker analyses before the listing's
// summary is answered, so that the summary comes without its counts: one
// high, the others low.
constexpr int kRows = 5000;

std::string queueOf(int rows) {
    std::string values = "(0, 'DELETE FROM t', 0)";
    for (int i = 1; i < rows; ++i) values += ", (" + std::to_string(i) + ", 'SELECT " + std::to_string(i) + "', 0)";
    return approvalTable(values);
}

// Counts the page's pending listings from here on: the binding namespace's
// function, which the page calls anew each time, is wrapped.
const std::string kCountListings =
    "const app = window.velmarin.main.App; const list = app.PendingListing; window.listings = 0;"
    "app.PendingListing = (...args) => { window.listings += 1; return list(...args); }; return true;";

// The level filter's buttons' labels, or [] while it is not drawn.
const std::string kFilterLabels =
    "const group = document.querySelector('[role=group]');"
    "return group ? [...group.querySelectorAll('button')].map((b) => b.textContent) : [];";

class LevelCountsTest : public ReviewWindowTest {
protected:
    void SetUp() override { file = makeDatabase("queries.db", queueOf(kRows)); }

    static void connect(Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Varsayılanı Yükle (queries.db)').length === 1")) << page.text();
        ASSERT_EQ(page.run(kCountListings), true);
        page.click("Varsayılanı Yükle (queries.db)");
        ASSERT_TRUE(page.waitFor("bodyRows(0).length > 0")) << page.text();
    }

    std::string file;
};

TEST_F(LevelCountsTest, ShowWithTheRowsWithoutWaitingForTheNextRefresh) {
    runProgram([&](Page& page) {
        connect(page);
        const std::string counted = "buttonsLabelled('Tümü (" + std::to_string(kRows) + ")').length === 1";
        ASSERT_TRUE(page.waitFor(counted)) << page.run(kFilterLabels);
        EXPECT_EQ(page.run(kFilterLabels), nlohmann::json({"Tümü (5000)", "Yüksek (1)", "Orta (0)", "Düşük (4999)"}));
        // No refresh brought them: the page listed the queue's first rows,
        // then the whole queue once the process told it could.
        EXPECT_EQ(page.run("return window.listings;"), 2);
    });
}

TEST_F(LevelCountsTest, StayShownWhileAnotherProgramInsertsARowASecond) {
    std::atomic<bool> writing = true;
    std::atomic<int> inserted = 0;
    std::thread writer([&] {
        RawConnection other(file);
        while (writing) {
            const int id = kRows + inserted;
            other.run("INSERT INTO Approval VALUES (" + std::to_string(id) + ", 'DROP TABLE t" + std::to_string(id) +
                      "', 0)");
            ++inserted;
            for (int i = 0; i < 10 && writing; ++i) std::this_thread::sleep_for(100ms);
        }
    });
    runProgram([&](Page& page) {
        connect(page);
        ASSERT_TRUE(
            page.waitFor("[...document.querySelectorAll('[role=group] button')].length === 4 && "
                         "[...document.querySelectorAll('[role=group] button')]"
                         ".every((b) => /\\(\\d+\\)$/.test(b.textContent))"))
            << page.run(kFilterLabels);
        // Sampled over three refreshes, each after rows were added: every
        // sample shows a count on every button.
        std::vector<nlohmann::json> uncounted;
        for (int sample = 0; sample < 60; ++sample) {
            const nlohmann::json labels = page.run(kFilterLabels);
            for (const auto& label : labels)
                if (label.get<std::string>().find("…") != std::string::npos) uncounted.push_back(labels);
            std::this_thread::sleep_for(250ms);
        }
        EXPECT_EQ(uncounted, std::vector<nlohmann::json>{});
        EXPECT_GT(page.run("return window.listings;").get<int>(), 2) << "the queue was listed again meanwhile";

        // Once the writer stops, the counts of the last listing are the
        // queue's.
        writing = false;
        writer.join();
        const int total = kRows + inserted;
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Yüksek (" + std::to_string(1 + inserted) + ")').length === 1", 15s))
            << page.run(kFilterLabels);
        EXPECT_EQ(page.run(kFilterLabels)[0], "Tümü (" + std::to_string(total) + ")");
    });
    writing = false;
    if (writer.joinable()) writer.join();
}

}  // namespace
}  // namespace velmarin::testing
