import { cleanup } from '@testing-library/react';
import { afterEach, vi } from 'vitest';

// The scripts the page loads on first use are read in before the tests, so
// that a test that stops the timers still sees them come, and one on a busy
// machine sees them within its waits.
await Promise.all([
  import('../../src/history/DecisionHistoryScreen.jsx'),
  import('../../src/dialogs/ShortcutsDialog.jsx'),
  import('../../src/dialogs/AboutDialog.jsx'),
  import('../../src/shapes/ShapesView.jsx'),
  import('../../src/dialogs/ApproveAllDialog.jsx'),
  import('../../src/dialogs/EffectSection.jsx'),
  import('../../src/dialogs/formatQuery.js'),
  import('../../src/dialogs/wordChanges.js'),
]);

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  delete globalThis.velmarin;
  delete globalThis.__velmarinBridge;
});
