// What the process tells the page on its own, with no call of the page's to
// answer: events by name, each with its detail, which the window shell's
// bridge hands to the listeners of that name.

// Calls `handler(detail)` for each event `name` told from now on; answers
// the function that stops it. A shell without events tells nothing.
export function listenToProcess(name, handler) {
  const bridge = window.__velmarinBridge;
  if (bridge === undefined || typeof bridge.listen !== 'function') return () => {};
  return bridge.listen(name, handler);
}
