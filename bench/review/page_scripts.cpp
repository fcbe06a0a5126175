#include "page_scripts.hpp"

#include <cmath>

namespace velmarin::bench {

const std::string kPageHelpers = R"js(
const buttonWith = (text) =>
  [...document.querySelectorAll('button')].find((b) => b.textContent.includes(text));
// A promise for a condition that resolves two frames after it first holds.
const painted = (condition, timeoutMs) => new Promise((resolve, reject) => {
  const start = performance.now();
  const poll = () => {
    if (condition()) {
      requestAnimationFrame(() => requestAnimationFrame(() => resolve(performance.now())));
    } else if (performance.now() - start > timeoutMs) {
      reject('not shown within ' + timeoutMs + ' ms');
    } else {
      setTimeout(poll, 5);
    }
  };
  poll();
});
// The pending table's scroll box, its body rows now inside the box, and a
// scroll of the box to `fraction` of its range that resolves, with the time
// it took, once the rows there are read and painted, down to row `last`.
const pendingBox = () => document.querySelectorAll('table')[0].parentElement;
const rowsInView = () => {
  const box = pendingBox().getBoundingClientRect();
  return [...pendingBox().querySelectorAll('tbody tr[data-index]')].filter((row) => {
    const r = row.getBoundingClientRect();
    return r.bottom > box.top + 1 && r.top < box.bottom - 1;
  });
};
const scrollTimed = async (fraction, last) => {
  const box = pendingBox();
  const start = performance.now();
  box.scrollTop = (box.scrollHeight - box.clientHeight) * fraction;
  return (await painted(() => {
    const rows = rowsInView();
    return rows.length > 3 && rows.every((row) => row.getAttribute('aria-busy') !== 'true') &&
        Number(rows[rows.length - 1].dataset.index) >= last;
  }, 30000)) - start;
};
// The level buttons, each with its count; and whether "Tümü" counts the rows
// the pending table lists.
const levelButtons = () => [...document.querySelectorAll('[role=group] button')];
const countsShown = () => levelButtons().length === 4 && levelButtons().every((b) => /\(\d+\)$/.test(b.textContent));
const countsCurrent = () => countsShown() &&
  levelButtons()[0].textContent.endsWith('(' + (Number(document.querySelector('table').getAttribute('aria-rowcount')) - 1) + ')');
const rowsShown = () =>
  [...document.querySelectorAll('tbody button')].some((b) => b.textContent.trim() === 'Onayla') &&
  buttonWith('Tümünü Onayla') !== undefined && !buttonWith('Tümünü Onayla').disabled;
)js";

const std::string kConnectionScreenShown = kPageHelpers + R"js(
await painted(() => buttonWith('Varsayılanı Yükle'), 30000);
return true;
)js";

const std::string kClickDefault = kPageHelpers + R"js(
buttonWith('Varsayılanı Yükle').click();
return true;
)js";

const std::string kFirstRowsSteps = kPageHelpers + R"js(
const start = performance.now();
const since = () => Math.round(performance.now() - start);
const app = window.velmarin.main.App;
const originals = { ...app };
const calls = [];
for (const [name, original] of Object.entries(originals)) {
  app[name] = (...args) => {
    const begun = since();
    const answer = original(...args);
    Promise.resolve(answer).finally(() => calls.push([name, begun, since()]));
    return answer;
  };
}
const seen = {};
const watch = () => {
  if (seen.connectionScreenGone === undefined && !buttonWith('Varsayılanı Yükle')) seen.connectionScreenGone = since();
  if (seen.rowsInDocument === undefined && rowsShown()) seen.rowsInDocument = since();
  if (seen.rowsInDocument === undefined) setTimeout(watch, 2);
};
buttonWith('Varsayılanı Yükle').click();
watch();
const paintedAt = (await painted(rowsShown, 600000)) - start;
Object.assign(app, originals);
const countsAt = (await painted(countsShown, 600000)) - start;
return { painted: paintedAt, counts: countsAt, seen, calls };
)js";

const std::string kFirstRowArea = kPageHelpers + R"js(
const row = pendingBox().querySelector('tbody tr[data-index="0"]').getBoundingClientRect();
const box = pendingBox().getBoundingClientRect();
const left = Math.max(row.left, box.left), right = Math.min(row.right, box.right);
const top = Math.max(row.top, box.top), bottom = Math.min(row.bottom, box.bottom);
return [Math.ceil(left), Math.ceil(top), Math.floor(right - Math.ceil(left)), Math.floor(bottom - Math.ceil(top))];
)js";

std::string stepsLine(const nlohmann::json& steps) {
    std::string line;
    for (const auto& call : steps["calls"]) {
        line += call[0].get<std::string>() + " " + std::to_string(call[1].get<long>()) + "-" +
                std::to_string(call[2].get<long>()) + ", ";
    }
    for (const auto& [name, at] : steps["seen"].items()) line += name + " " + std::to_string(at.get<long>()) + ", ";
    return line + "painted " + std::to_string(std::lround(steps["painted"].get<double>()));
}

}  // namespace velmarin::bench
