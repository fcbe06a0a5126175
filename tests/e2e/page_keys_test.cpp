// The page's own keys in the real window, pressed as the keyboard presses
// them: F1 and Ctrl+? open the list of shortcuts, Escape closes it, and
// Ctrl+F brings the focus to the search over the queries.

#include <gtest/gtest.h>

#include <gdk/gdk.h>

#include "review_window.hpp"

namespace velmarin::testing {
namespace {

using PageKeysTest = ReviewWindowTest;

const std::string kShortcutsShown =
    "[...document.querySelectorAll('[role=dialog] h2')].some((h) => h.textContent === 'Klavye Kısayolları')";

TEST_F(PageKeysTest, F1AndCtrlQuestionMarkListTheShortcutsAndCtrlFGoesToTheSearch) {
    makeDatabase("queries.db", approvalTable("('1', 'SELECT 1', 0)"));
    runProgram([&](Page& page) {
        ASSERT_TRUE(page.waitFor("buttonsLabelled('Varsayılanı Yükle (queries.db)').length === 1"));
        page.click("Varsayılanı Yükle (queries.db)");
        ASSERT_TRUE(page.waitForLists({"SELECT 1"}, {}));

        struct Chord {
            unsigned keyval;
            unsigned modifiers;
            const char* name;
        };
        for (const Chord& chord :
             {Chord{GDK_KEY_F1, 0, "F1"}, Chord{GDK_KEY_question, GDK_CONTROL_MASK | GDK_SHIFT_MASK, "Ctrl+?"}}) {
            SCOPED_TRACE(chord.name);
            page.controller().pressKey(chord.keyval, chord.modifiers);
            EXPECT_TRUE(page.waitFor(kShortcutsShown)) << page.text();
            page.controller().pressKey(GDK_KEY_Escape, 0);
            EXPECT_TRUE(page.waitFor("!" + kShortcutsShown));
        }

        page.controller().pressKey(GDK_KEY_f, GDK_CONTROL_MASK);
        EXPECT_TRUE(page.waitFor("document.activeElement === document.querySelector('[role=search] input')"))
            << page.run("return document.activeElement.outerHTML;").dump();
    });
}

}  // namespace
}  // namespace velmarin::testing
