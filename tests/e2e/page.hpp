#pragma once
// The review page as a reviewer meets it: what it shows and the clicks on
// it, through script run in the page. Every reading is taken from the live
// document, never from the page's own state.

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/gtk/testing/controller.hpp"
#include "shell/window.hpp"

namespace velmarin::testing {

using namespace std::chrono_literals;

// A box in the page, in CSS pixels from the top left of the web view.
struct Box {
    double x = 0, y = 0, width = 0, height = 0;
    double centreX() const { return x + width / 2; }
    double centreY() const { return y + height / 2; }
};

// One approved row as shown: the query text and the id.
using ApprovedRow = std::pair<std::string, std::string>;

class Page {
public:
    explicit Page(shell::gtk::testing::Controller& controller) : controller_(controller) {}

    shell::gtk::testing::Controller& controller() { return controller_; }

    // Runs `body` (the body of an async function) with the helpers below in
    // scope and answers its value; a failure to run fails the test and
    // answers null.
    nlohmann::json run(const std::string& body);

    // Polls the script expression `condition` until it is true.
    bool waitFor(const std::string& condition, std::chrono::milliseconds timeout = 10s);

    // Waits until the window is shown with a screen drawn in it.
    bool waitUntilShown();

    // The text of the screen's first heading: which screen is shown.
    std::string heading();
    // The labels of the buttons on the page, in document order; a button's
    // label is its own text, without the emoji in its span.
    std::vector<std::string> buttons();

    // Clicks the one button labelled `label`; fails the test when there is
    // not exactly one.
    void click(const std::string& label);
    // The same click, started only after this call has returned: for clicks
    // whose handler blocks in a confirmation box.
    void clickSoon(const std::string& label);
    // Waits until the page stops in a confirmation box (its script then
    // answers nothing), answers the box by pressing `keyval` as the keyboard
    // would, and waits until the page runs again. False when no box came up
    // or the key did not close it.
    bool answerConfirmation(unsigned keyval);

    // Clicks the button labelled `label` in the pending row of `query`.
    void clickInRow(const std::string& query, const std::string& label);
    // Clicks the query cell showing `query` in table `table` (0 pending,
    // 1 approved).
    void clickQuery(int table, const std::string& query);

    // The pending queries shown, in order; empty while the table shows its
    // empty row (whose text is then `emptyText(0)`).
    std::vector<std::string> pending();
    std::vector<ApprovedRow> approved();
    // The text of table `table`'s empty row, or "" when it lists rows.
    std::string emptyText(int table);

    // Waits until both tables show exactly these rows.
    bool waitForLists(const std::vector<std::string>& pending, const std::vector<ApprovedRow>& approved,
                      std::chrono::milliseconds timeout = 10s);

    // The failure notices shown, in order, each as its heading and its
    // reason.
    std::vector<std::pair<std::string, std::string>> notices();

    // The detail dialog: null when none is shown, otherwise its heading, the
    // text of its preformatted block, and whether that block holds nothing
    // but text in the page's own spans (no element made from the query's
    // characters).
    nlohmann::json detail();

    // Where the one button labelled `label` is.
    Box boxOfButton(const std::string& label);
    // Where the first element matching `selector` is.
    Box boxOf(const std::string& selector);

    // The page's text as shown, for failure messages.
    std::string text();

private:
    shell::gtk::testing::Controller& controller_;
};

}  // namespace velmarin::testing
