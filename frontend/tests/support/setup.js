import { cleanup } from '@testing-library/react';
import { afterEach, vi } from 'vitest';

// The scripts the page loads on first use are read in before the tests, so
// that a test that stops the timers still sees them come, and one on a busy
// machine sees them within its waits.
await Promise.all([
  import('../../src/DecisionHistoryScreen.jsx'),
  import('../../src/ShortcutsDialog.jsx'),
  import('../../src/AboutDialog.jsx'),
  import('../../src/ShapesView.jsx'),
  import('../../src/EffectSection.jsx'),
  import('../../src/formatQuery.js'),
  import('../../src/wordChanges.js'),
]);

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  delete globalThis.velmarin;
});
