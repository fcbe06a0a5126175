import { vi } from 'vitest';

// A stand-in for the binding namespace the window shell puts on the page.
// Every operation answers like an empty, unconnected application unless the
// test overrides it.
export function installApp(overrides = {}) {
  const App = {
    HasDefaultDB: vi.fn(async () => false),
    LoadDefaultDB: vi.fn(async () => false),
    PickDatabase: vi.fn(async () => false),
    GetPendingQueries: vi.fn(async () => null),
    GetApprovedQueries: vi.fn(async () => null),
    SetApproval: vi.fn(async () => null),
    ApproveAll: vi.fn(async () => null),
    ApproveListed: vi.fn(async () => null),
    ...overrides,
  };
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
