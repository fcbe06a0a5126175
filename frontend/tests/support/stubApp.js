import { vi } from 'vitest';
import * as bindings from '../../src/api/bindings.js';

// The operations the page can call are the binding module's exports; the
// stand-in offers exactly those, so it cannot drift from the module.
const OPERATIONS = Object.keys(bindings);

// What the process tells of itself for the About box.
export const ABOUT = {
  name: 'Kelvora Sorgu Onaylayıcı (velmarin)',
  version: '1.0.0',
  licence: 'Tescilli yazılım. © 2026 Kelvora, tüm hakları saklıdır.',
  decisionLog: '/home/ayse/.local/share/velmarin/decisions.sqlite',
  settingsFolder: '/home/ayse/.config/velmarin',
  recentFilesFolder: '/home/ayse/.local/state/velmarin',
};

// What an empty, unconnected application that remembers no file answers:
// false to the questions about a database, no recent file, no file to open,
// a decision log that can be written, null to everything else.
const UNCONNECTED_ANSWERS = {
  HasDefaultDB: false,
  LoadDefaultDB: false,
  PickDatabase: false,
  ConnectRecentFile: false,
  GetRecentFiles: [],
  TakeOpenRequest: { connected: false, restored: false },
  DecisionLogState: { ok: true, path: '/home/ayse/.local/share/velmarin/decisions.sqlite' },
  AboutProgram: ABOUT,
};

// Throws when one of `names` is no exported operation: a stand-in for it would
// stand in for nothing the page can reach.
function requireOperations(names, what) {
  const unknown = names.filter((name) => !OPERATIONS.includes(name));
  if (unknown.length > 0) throw new Error(`${what} name no operation of the binding module: ${unknown.join(', ')}`);
}

requireOperations(Object.keys(UNCONNECTED_ANSWERS), 'the unconnected answers');

// The listings the stand-in has answered, by tag, as the process keeps them,
// and the tag of each list answered.
const kept = new Map();
const tags = new WeakMap();
const NONE = [];

// How many of `rows` are of each risk level; a row without its risk counts
// as low, as a text with no finding is.
function levelsOf(rows) {
  const levels = { high: 0, moderate: 0, low: 0 };
  for (const { risk } of rows) levels[risk ?? 'low'] += 1;
  return levels;
}

const assessed = (rows) => rows.length > 0 && rows.every((row) => row.risk !== undefined);

// The summary a listing operation answers for `rows` (an array of
// {id, query, approved[, risk, findings]}; null for none), which the
// stand-in then keeps for ListingRows. The same array always gets the same
// tag, as an unchanged listing does from the process. Rows that carry their
// risk are counted by level in the summary, as a process that assesses rows
// counts them; rows without (a process that does not) are not.
export function listed(rows, levels = undefined) {
  const list = rows ?? NONE;
  if (!tags.has(list)) tags.set(list, `tag-${kept.size + 1}`);
  const tag = tags.get(list);
  kept.set(tag, list);
  const counted = levels ?? (assessed(list) ? levelsOf(list) : undefined);
  return counted ? { tag, count: list.length, levels: counted } : { tag, count: list.length };
}

const ofLevel = new WeakMap();

// What PendingListingOfLevel answers for the pending `rows` and `level`: a
// listing of the rows of that level alone, whose summary counts the levels
// of all of `rows`.
export function listedOfLevel(rows, level) {
  if (!ofLevel.has(rows)) ofLevel.set(rows, new Map());
  const lists = ofLevel.get(rows);
  if (!lists.has(level)) lists.set(level, rows.filter((row) => row.risk === level));
  return listed(lists.get(level), levelsOf(rows));
}

// PendingListingFiltered (or ApprovedListingFiltered) as the process answers
// it over `rows`, each of which may carry the id of its `shape`: the rows
// whose text holds the filter's words (case aside), of its level and its
// shape, each filter's rows kept as one listing; the summary counts the
// levels among the rows of the words and the shape, whatever the level, and
// gives the number of all `rows` as the total.
export function filteredListingOf(rows) {
  const selections = new Map();
  return vi.fn(async (filterJson) => {
    const { text, level, shape } = JSON.parse(filterJson);
    const inSearch = rows.filter(
      (row) => row.query.toLowerCase().includes(text.toLowerCase()) && (shape === null || row.shape === shape),
    );
    if (!selections.has(filterJson)) selections.set(filterJson, inSearch.filter((row) => level === null || row.risk === level));
    const levels = rows.every((row) => row.risk !== undefined) ? levelsOf(inSearch) : undefined;
    return { ...listed(selections.get(filterJson), levels), total: rows.length };
  });
}

// ListingRows (and DecisionHistoryRows and ShapeRows) as the process answers it: a slice
// of a kept listing, or a rejection for a tag it does not keep.
async function keptRows(tag, first, count) {
  if (!kept.has(tag)) throw `the listing "${tag}" is no longer kept; list again`;
  return kept.get(tag).slice(first, first + count);
}

// ListingLevels as the process answers it once the rows' risks are made:
// the level counts of a kept listing.
async function keptLevels(tag) {
  if (!kept.has(tag)) throw `the listing "${tag}" is no longer kept; list again`;
  return levelsOf(kept.get(tag));
}

// What the stand-in answers unless the test overrides it: an unconnected
// application's answers, empty listings (an empty decision log and no query
// shapes too), and rows of the listings answered.
function defaultOperation(name) {
  if (['PendingListing', 'ApprovedListing', 'DecisionHistory', 'PendingShapes'].includes(name)) return vi.fn(async () => listed(null));
  if (['PendingListingFiltered', 'ApprovedListingFiltered'].includes(name)) return vi.fn(async () => ({ ...listed(null), total: 0 }));
  if (['ListingRows', 'DecisionHistoryRows', 'ShapeRows'].includes(name)) return vi.fn(keptRows);
  if (name === 'ListingLevels') return vi.fn(keptLevels);
  const answer = UNCONNECTED_ANSWERS[name] ?? null;
  return vi.fn(async () => answer);
}

// The listeners of the events the process tells the page, by name, as the
// shell's bridge keeps them.
let listeners = new Map();

// Tells the page event `name` with `detail`, as the process does on its own.
export function tellPage(name, detail) {
  for (const listener of [...(listeners.get(name) ?? [])]) listener(detail);
}

// A stand-in for the binding namespace the window shell puts on the page,
// and for its bridge's events (see tellPage). Every operation answers like
// an empty, unconnected application unless the test overrides it.
export function installApp(overrides = {}) {
  requireOperations(Object.keys(overrides), 'the overrides');
  const App = Object.fromEntries(OPERATIONS.map((name) => [name, overrides[name] ?? defaultOperation(name)]));
  window.velmarin = { main: { App } };
  listeners = new Map();
  window.__velmarinBridge = {
    listen(name, handler) {
      if (!listeners.has(name)) listeners.set(name, new Set());
      listeners.get(name).add(handler);
      return () => listeners.get(name).delete(handler);
    },
  };
  return App;
}

// A promise whose settling the test controls.
export function deferred() {
  let resolve;
  let reject;
  const promise = new Promise((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
