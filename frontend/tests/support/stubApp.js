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

// A stand-in for the binding namespace the window shell puts on the page.
// Every operation answers like an empty, unconnected application unless the
// test overrides it.
export function installApp(overrides = {}) {
  requireOperations(Object.keys(overrides), 'the overrides');
  const App = Object.fromEntries(OPERATIONS.map((name) => {
    const answer = UNCONNECTED_ANSWERS[name] ?? null;
    return [name, overrides[name] ?? vi.fn(async () => answer)];
  }));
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
