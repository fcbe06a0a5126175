#include "page.hpp"

#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include <future>
#include <thread>

namespace velmarin::testing {
namespace {

// Helpers every script run by the tests may use.
const char* const kHelpers = R"JS(
const ownText = (element) => [...element.childNodes]
    .filter((node) => node.nodeType === Node.TEXT_NODE)
    .map((node) => node.textContent).join('').trim();
const buttonsLabelled = (label, scope = document) =>
    [...scope.querySelectorAll('button')].filter((button) => ownText(button) === label);
const oneButton = (label, scope = document) => {
  const found = buttonsLabelled(label, scope);
  if (found.length !== 1) throw new Error(`${found.length} buttons labelled "${label}"`);
  return found[0];
};
// The rows a table body shows: a long list has only the rows in and near
// the view in the document, with hidden rows standing for the others.
const bodyRows = (table) => {
  const shown = document.querySelectorAll('table')[table];
  if (!shown) throw new Error(`no table ${table}`);
  return [...shown.tBodies[0].rows].filter((row) => row.getAttribute('aria-hidden') !== 'true');
};
const isEmptyRow = (row) => row.cells.length === 1 && row.cells[0].colSpan > 1;
// A row's query text is the control in its first cell (which may hold the
// query's effect under it as well), an approved row's id its last cell.
const queryOf = (row) => (row.cells[0].querySelector('[role=button]') ?? row.cells[0]).textContent;
const queryAndId = (row) => [queryOf(row), row.cells[row.cells.length - 1].textContent];
const boxOf = (element) => {
  const r = element.getBoundingClientRect();
  return {x: r.x, y: r.y, width: r.width, height: r.height};
};
)JS";

std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump();
}

Box toBox(const nlohmann::json& value) {
    if (!value.is_object()) return {};
    return {value["x"], value["y"], value["width"], value["height"]};
}

}  // namespace

nlohmann::json Page::run(const std::string& body) {
    const shell::gtk::testing::ScriptResult outcome = controller_.evaluate(kHelpers + body);
    if (!outcome.ok) {
        ADD_FAILURE() << "the script failed: " << outcome.value << "\n" << body;
        return nullptr;
    }
    if (outcome.value == "undefined") return nullptr;
    return nlohmann::json::parse(outcome.value);
}

bool Page::waitFor(const std::string& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const shell::gtk::testing::ScriptResult outcome =
            controller_.evaluate(kHelpers + ("return Boolean(" + condition + ");"));
        if (outcome.ok && outcome.value == "true") return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
}

bool Page::waitUntilShown() {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!controller_.geometry().visible) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return waitFor("document.querySelector('h1') !== null", 20s);
}

std::string Page::heading() {
    const nlohmann::json value = run("const h = document.querySelector('h1'); return h ? h.textContent : '';");
    return value.is_string() ? value.get<std::string>() : "";
}

std::vector<std::string> Page::buttons() {
    const nlohmann::json value = run("return [...document.querySelectorAll('button')].map(ownText);");
    return value.is_array() ? value.get<std::vector<std::string>>() : std::vector<std::string>{};
}

void Page::click(const std::string& label) {
    run("oneButton(" + quoted(label) + ").click();");
}

void Page::clickSoon(const std::string& label) {
    run("const button = oneButton(" + quoted(label) + "); setTimeout(() => button.click(), 100);");
}

bool Page::answerConfirmation(unsigned keyval) {
    // The box is the web view's own, outside the page: it shows as the page
    // no longer answering a script.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        auto probe = std::async(std::launch::async, [this] { return controller_.evaluate("return 1;"); });
        if (probe.wait_for(750ms) == std::future_status::timeout) {
            controller_.pressKey(keyval, 0);
            if (probe.wait_for(10s) == std::future_status::ready) return probe.get().ok;
            // Still stopped: keep pressing Escape so that the probe, and the
            // test, can end.
            while (probe.wait_for(1s) == std::future_status::timeout) controller_.pressKey(GDK_KEY_Escape, 0);
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
}

void Page::clickInRow(const std::string& query, const std::string& label) {
    run("const rows = bodyRows(0).filter((row) => !isEmptyRow(row) && queryOf(row) === " + quoted(query) +
        ");"
        "if (rows.length !== 1) throw new Error(`${rows.length} pending rows show the query`);"
        "oneButton(" +
        quoted(label) + ", rows[0]).click();");
}

void Page::clickQuery(int table, const std::string& query) {
    run("const cells = bodyRows(" + std::to_string(table) +
        ").filter((row) => !isEmptyRow(row) && queryOf(row) === " + quoted(query) +
        ").map((row) => row.cells[0]);"
        "if (cells.length !== 1) throw new Error(`${cells.length} cells show the query`);"
        "cells[0].click();");
}

std::vector<std::string> Page::pending() {
    const nlohmann::json value = run("return bodyRows(0).filter((row) => !isEmptyRow(row)).map(queryOf);");
    return value.is_array() ? value.get<std::vector<std::string>>() : std::vector<std::string>{};
}

std::vector<ApprovedRow> Page::approved() {
    const nlohmann::json value =
        run("return bodyRows(1).filter((row) => !isEmptyRow(row))"
            ".map(queryAndId);");
    return value.is_array() ? value.get<std::vector<ApprovedRow>>() : std::vector<ApprovedRow>{};
}

std::string Page::emptyText(int table) {
    const nlohmann::json value = run("const rows = bodyRows(" + std::to_string(table) +
                                     "); return rows.length === 1 && isEmptyRow(rows[0]) ? "
                                     "rows[0].cells[0].textContent : '';");
    return value.is_string() ? value.get<std::string>() : "";
}

bool Page::waitForLists(const std::vector<std::string>& expectedPending,
                        const std::vector<ApprovedRow>& expectedApproved, std::chrono::milliseconds timeout) {
    const nlohmann::json expected = {expectedPending, expectedApproved};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const shell::gtk::testing::ScriptResult outcome = controller_.evaluate(
            kHelpers + std::string("if (document.querySelectorAll('table').length !== 2) return null;"
                                   "const shown = (table) => bodyRows(table).filter((row) => !isEmptyRow(row))"
                                   "  .map(queryAndId);"
                                   "return [shown(0).map(([query]) => query), shown(1)];"));
        if (outcome.ok && nlohmann::json::parse(outcome.value) == expected) return true;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "expected the lists " << expected.dump() << "\nbut the page shows "
                          << (outcome.ok ? outcome.value : "nothing: " + outcome.value);
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
}

std::vector<std::pair<std::string, std::string>> Page::notices() {
    const nlohmann::json value =
        run("return [...document.querySelectorAll('[role=alert]')]"
            ".map((notice) => [...notice.children].map((part) => part.textContent));");
    return value.is_array() ? value.get<std::vector<std::pair<std::string, std::string>>>()
                            : std::vector<std::pair<std::string, std::string>>{};
}

nlohmann::json Page::detail() {
    return run(R"JS(
const dialog = document.querySelector('[role=dialog]');
if (dialog === null) return null;
const block = dialog.querySelector('pre');
return {
  heading: document.getElementById(dialog.getAttribute('aria-labelledby')).textContent,
  text: block.textContent,
  // The text is drawn as text, in no element but the page's own spans (the
  // highlighting's colours, the marks of invisible characters).
  onlyText: [...block.querySelectorAll('*')].every((element) =>
    element.tagName === 'SPAN' && [...element.attributes].every((a) => a.name === 'class' || a.name === 'title')),
};
)JS");
}

Box Page::boxOfButton(const std::string& label) {
    return toBox(run("return boxOf(oneButton(" + quoted(label) + "));"));
}

Box Page::boxOf(const std::string& selector) {
    return toBox(run("const found = document.querySelector(" + quoted(selector) +
                     "); if (!found) throw new Error('nothing matches'); return boxOf(found);"));
}

std::string Page::text() {
    const nlohmann::json value = run("return document.body.innerText;");
    return value.is_string() ? value.get<std::string>() : "";
}

}  // namespace velmarin::testing
