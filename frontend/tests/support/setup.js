import { cleanup } from '@testing-library/react';
import { afterEach, vi } from 'vitest';

// The screens the page loads on first use are read in before the tests, so
// that a test that stops the timers still sees them come.
await Promise.all([
  import('../../src/DecisionHistoryScreen.jsx'),
  import('../../src/ShortcutsDialog.jsx'),
  import('../../src/AboutDialog.jsx'),
]);

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  delete globalThis.velmarin;
});
