// The reviewer's decision log in the real window: a query rejected with a
// reason from its dialog leaves the file and shows in "Karar Geçmişi" with
// that reason, where its entry opens its whole text; and an approved row
// whose text another connection changes afterwards says so, its dialog
// showing the words that changed; and a rejection made by a slip is taken
// back from the status line, its row back in the file as it was.

#include "review_window.hpp"

namespace velmarin::testing {
namespace {

using Rows = std::vector<std::vector<Cell>>;

const std::string kDelete = "DELETE FROM orders WHERE created_at < '2020-01-01'";
const std::string kSelect = "SELECT name FROM customers";
const std::string kUpdate = "UPDATE t SET a = 1 WHERE id = 2";
const std::string kReason = "Yanlış tablo; müşteri onayı yok";

// text as an SQL string literal.
std::string sqlQuoted(const std::string& text) {
    std::string literal = "'";
    for (char c : text) literal += c == '\'' ? std::string("''") : std::string(1, c);
    return literal + "'";
}

class DecisionLogTest : public ReviewWindowTest {
protected:
    static void connect(Page& page, const std::vector<std::string>& pending,
                        const std::vector<ApprovedRow>& approved = {}) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Varsayılanı Yükle (queries.db)').length === 1")) << page.text();
        page.click("Varsayılanı Yükle (queries.db)");
        ASSERT_TRUE(page.waitForLists(pending, approved)) << page.text();
    }

    // The cells' texts of the history's rows, newest first.
    static nlohmann::json historyRows(Page& page) {
        return page.run(
            "return bodyRows(0).filter((row) => !isEmptyRow(row))"
            "  .map((row) => [...row.cells].map((cell) => cell.textContent));");
    }
};

TEST_F(DecisionLogTest, ARejectionWithAReasonIsInTheHistoryAndItsEntryOpensItsText) {
    const std::string file =
        makeDatabase("queries.db", approvalTable("('1', " + sqlQuoted(kDelete) + ", 0), ('2', '" + kSelect + "', 0)"));
    runProgram([&](Page& page) {
        connect(page, {kDelete, kSelect});

        page.clickQuery(0, kDelete);
        ASSERT_TRUE(page.waitFor("document.querySelector('[role=dialog] textarea') !== null")) << page.text();
        // Typed as the user types: the value set and the input told, so
        // that React takes it.
        page.run(
            "const area = document.querySelector('[role=dialog] textarea');"
            "Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(area, " +
            nlohmann::json(kReason).dump() +
            ");"
            "area.dispatchEvent(new Event('input', {bubbles: true}));");
        page.run("oneButton('Reddet', document.querySelector('[role=dialog]')).click();");
        ASSERT_TRUE(page.waitFor("document.querySelector('[role=dialog]') === null")) << page.text();
        ASSERT_TRUE(page.waitForLists({kSelect}, {})) << page.text();
        EXPECT_EQ(read(file, "SELECT id FROM Approval"), (Rows{{"2"}}));

        page.click("Karar Geçmişi");
        ASSERT_TRUE(
            page.waitFor("document.querySelector('h1').textContent === 'Karar Geçmişi' &&"
                         "bodyRows(0).some((row) => !isEmptyRow(row))"))
            << page.text();
        const nlohmann::json rows = historyRows(page);
        ASSERT_EQ(rows.size(), 1u) << rows;
        EXPECT_EQ(rows[0][2], "Ret") << rows;
        EXPECT_EQ(rows[0][3], "queries.db") << rows;
        EXPECT_NE(rows[0][4].get<std::string>().find(kDelete), std::string::npos) << rows;
        EXPECT_EQ(rows[0][5], kReason) << rows;

        // The entry opens its whole text, to read, not to decide.
        page.run("bodyRows(0)[0].cells[4].click();");
        ASSERT_TRUE(page.waitFor("document.querySelector('[role=dialog]') !== null")) << page.text();
        EXPECT_EQ(page.detail()["text"], kDelete);
        EXPECT_EQ(page.run("return buttonsLabelled('Reddet', document.querySelector('[role=dialog]')).length;"), 0);
        page.run("buttonsLabelled('Kapat', document.querySelector('[role=dialog]'))[0].click();");
        ASSERT_TRUE(page.waitFor("document.querySelector('[role=dialog]') === null"));

        // Back on the review screen, still connected to the same file.
        page.click("Geri");
        ASSERT_TRUE(page.waitForLists({kSelect}, {})) << page.text();
    });
}

TEST_F(DecisionLogTest, ARejectionIsConfirmedAndTakenBackFromTheStatusLineAndTheHistoryShowsBoth) {
    const std::string slip = "SELECT 1; DROP TABLE users";
    const std::string file =
        makeDatabase("queries.db", approvalTable("(7, " + sqlQuoted(slip) + ", 0), ('2', '" + kSelect + "', 0)"));
    const std::string statusLine = "document.querySelector('main [aria-live=polite]')";
    runProgram([&](Page& page) {
        connect(page, {slip, kSelect});
        page.clickInRow(slip, "Reddet");
        ASSERT_TRUE(page.waitForLists({kSelect}, {})) << page.text();
        ASSERT_TRUE(page.waitFor(statusLine + ".textContent === '1 sorgu reddedildiGeri al'")) << page.text();

        page.run("oneButton('Geri al', " + statusLine + ").click();");
        ASSERT_TRUE(page.waitFor(statusLine + ".textContent === 'Karar geri alındı: sorgu yeniden onay bekliyor.'"))
            << page.text();
        // Back pending; inserted again, it lists after the rows already there.
        ASSERT_TRUE(page.waitForLists({kSelect, slip}, {})) << page.text();
        // The same id as stored (an INTEGER), the same text, pending.
        EXPECT_EQ(read(file, "SELECT typeof(id), id, query, approved FROM Approval WHERE query = " + sqlQuoted(slip)),
                  (Rows{{"integer", "7", slip, "0"}}));

        page.click("Karar Geçmişi");
        ASSERT_TRUE(page.waitFor("bodyRows(0).filter((row) => !isEmptyRow(row)).length === 2")) << page.text();
        const nlohmann::json rows = historyRows(page);
        EXPECT_EQ(rows[0][2], "Geri alma") << rows;
        EXPECT_EQ(rows[1][2], "Ret") << rows;
    });
}

TEST_F(DecisionLogTest, AnApprovedRowChangedAfterwardsSaysSoAndItsDialogShowsTheChangedWords) {
    const std::string file = makeDatabase("queries.db", approvalTable("('1', '" + kUpdate + "', 0)"));
    const std::string changed = "UPDATE t SET a = 1 WHERE id > 0";
    runProgram([&](Page& page) {
        connect(page, {kUpdate});
        page.clickInRow(kUpdate, "Onayla");
        ASSERT_TRUE(page.waitForLists({}, {{kUpdate, "1"}})) << page.text();

        RawConnection(file).run("UPDATE Approval SET query = " + sqlQuoted(changed) + " WHERE id = '1'");
        ASSERT_TRUE(
            page.waitFor("bodyRows(1).some((row) => row.cells[0].textContent.startsWith("
                         "'Onaydan sonra değişti'))",
                         15s))
            << page.text();

        page.run("bodyRows(1)[0].cells[0].click();");
        ASSERT_TRUE(page.waitFor("document.querySelector('[role=dialog] ins') !== null")) << page.text();
        const nlohmann::json words = page.run(
            "const dialog = document.querySelector('[role=dialog]');"
            "const read = (tag) => [...dialog.querySelectorAll(tag)]"
            "  .map((part) => ownText(part) || part.lastChild.textContent).join(' ');"
            "return {removed: read('del'), added: read('ins')};");
        EXPECT_NE(words["removed"].get<std::string>().find('2'), std::string::npos) << words;
        EXPECT_NE(words["added"].get<std::string>().find('0'), std::string::npos) << words;
        EXPECT_NE(words["added"].get<std::string>().find('>'), std::string::npos) << words;
    });
}

}  // namespace
}  // namespace velmarin::testing
