import { vi } from 'vitest';
import * as bindings from '../../src/bindings.js';

// The operations the page can call are the binding module's exports; the
// stand-in offers exactly those, so it cannot drift from the module.
const OPERATIONS = Object.keys(bindings);

// What an empty, unconnected application that remembers no file answers:
// false to the questions about a database, no recent file, no file to open,
// null to everything else.
const UNCONNECTED_ANSWERS = {
  HasDefaultDB: false,
  LoadDefaultDB: false,
  PickDatabase: false,
  ConnectRecentFile: false,
  GetRecentFiles: [],
  TakeOpenRequest: { connected: false, restored: false },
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

// The summary a listing operation answers for `rows` (an array of
// {id, query, approved}; null for none), which the stand-in then keeps for
// ListingRows. The same array always gets the same tag, as an unchanged
// listing does from the process.
export function listed(rows) {
  const list = rows ?? NONE;
  if (!tags.has(list)) tags.set(list, `tag-${kept.size + 1}`);
  const tag = tags.get(list);
  kept.set(tag, list);
  return { tag, count: list.length };
}

// ListingRows as the process answers it: a slice of a kept listing, or a
// rejection for a tag it does not keep.
async function keptRows(tag, first, count) {
  if (!kept.has(tag)) throw `the listing "${tag}" is no longer kept; list again`;
  return kept.get(tag).slice(first, first + count);
}

// What the stand-in answers unless the test overrides it: an unconnected
// application's answers, empty listings, and rows of the listings answered.
function defaultOperation(name) {
  if (name === 'PendingListing' || name === 'ApprovedListing') return vi.fn(async () => listed(null));
  if (name === 'ListingRows') return vi.fn(keptRows);
  const answer = UNCONNECTED_ANSWERS[name] ?? null;
  return vi.fn(async () => answer);
}

// A stand-in for the binding namespace the window shell puts on the page.
// Every operation answers like an empty, unconnected application unless the
// test overrides it.
export function installApp(overrides = {}) {
  requireOperations(Object.keys(overrides), 'the overrides');
  const App = Object.fromEntries(OPERATIONS.map((name) => [name, overrides[name] ?? defaultOperation(name)]));
  window.velmarin = { main: { App } };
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
