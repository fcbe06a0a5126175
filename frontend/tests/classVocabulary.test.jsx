import { cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { expect, it, vi } from 'vitest';
import { click, openHistory, renderPage, renderReviewScreen } from './support/page.jsx';
import { decisionHistoryOf, logEntry } from './support/decisionLog.js';
import { ABOUT, filteredListingOf, installApp, listed } from './support/stubApp.js';
import { STYLE_VOCABULARY } from './support/styleVocabulary.js';

const classesIn = (container) => [...container.querySelectorAll('[class]')].flatMap((el) => [...el.classList]);

// The style sheet's checks cover the vocabulary; this ties the vocabulary to
// the markup: together, the page's screens use every class of it and no other.
it('the page uses exactly the classes of the style vocabulary', async () => {
  const used = new Set();
  const entry = { id: '1', query: 'SELECT 1', approved: 0 };

  installApp({ HasDefaultDB: vi.fn(async () => true) });
  classesIn((await renderPage()).container).forEach((c) => used.add(c));
  cleanup();

  // With recent files, one of them gone, after the page was restored.
  installApp({
    GetRecentFiles: vi.fn(async () => [
      { path: '/a/x.db', name: 'x.db', folder: '/a', exists: true },
      { path: '/a/y.db', name: 'y.db', folder: '/a', exists: false },
    ]),
    TakeOpenRequest: vi.fn(async () => ({ connected: false, restored: true })),
  });
  classesIn((await renderPage()).container).forEach((c) => used.add(c));
  cleanup();

  // With the keyboard shortcuts, then the About box, open.
  const helped = (await renderReviewScreen(installApp())).container;
  classesIn(helped).forEach((c) => used.add(c));
  fireEvent.keyDown(document.activeElement ?? document.body, { key: 'F1' });
  await screen.findByRole('dialog', { name: 'Klavye Kısayolları' });
  classesIn(helped).forEach((c) => used.add(c));
  await click(screen.getByRole('button', { name: 'Kapat' }));
  await click(screen.getByRole('button', { name: 'Hakkında' }));
  await screen.findByText(ABOUT.settingsFolder);
  classesIn(helped).forEach((c) => used.add(c));
  cleanup();

  // With both lists, a failure notice and the detail dialog.
  const App = installApp({
    PendingListing: vi.fn(async () => listed([entry])),
    ApprovedListing: vi.fn(async () => listed([entry])),
    SetApproval: vi.fn(async () => Promise.reject('database is locked')),
  });
  const { container } = await renderReviewScreen(App);
  await click(screen.getByRole('button', { name: 'Onayla' }));
  expect(screen.getByRole('alert')).toBeTruthy();
  await click(screen.getAllByText('SELECT 1')[0]);
  classesIn(container).forEach((c) => used.add(c));
  cleanup();

  // With rows of every risk level, the level filter, the detail dialog of a
  // row with findings in its formatted view, and the approve-all question.
  const assessed = [
    { id: '1', query: "DELETE FROM t WHERE note = 'x' -- 1\u202E", approved: 0, risk: 'high', findings: ['hidden-characters'] },
    { id: '2', query: 'INSERT INTO t VALUES (1)', approved: 0, risk: 'moderate', findings: ['data-change'] },
    { id: '3', query: 'SELECT a FROM t', approved: 0, risk: 'low', findings: [] },
  ];
  const Assessing = installApp({ PendingListing: vi.fn(async () => listed(assessed)) });
  vi.spyOn(window, 'confirm').mockReturnValue(false);
  const assessedScreen = (await renderReviewScreen(Assessing)).container;
  await click(screen.getByRole('button', { name: 'INSERT INTO t VALUES (1)' }));
  await click(screen.getByRole('button', { name: 'Biçimlendirilmiş göster' }));
  // The formatter comes in a module of its own, which takes a while to load.
  await screen.findByRole('button', { name: 'Biçimlendirilmiş göster', pressed: true });
  classesIn(assessedScreen).forEach((c) => used.add(c));
  await click(screen.getAllByRole('button', { name: 'Kapat' })[1]);
  await click(screen.getByRole('button', { name: /DELETE FROM t/ }));
  classesIn(assessedScreen).forEach((c) => used.add(c));
  await click(screen.getAllByRole('button', { name: 'Kapat' })[1]);
  await click(screen.getByRole('button', { name: 'Tümünü Onayla' }));
  expect(screen.getByRole('alertdialog')).toBeTruthy();
  classesIn(assessedScreen).forEach((c) => used.add(c));

  cleanup();

  // A search typed, with its clear button and the counts; the query shapes,
  // one of them chosen, and the question on its queries.
  const shaped = assessed.map((row, index) => ({ ...row, shape: `00000000000000a${index}` }));
  const Shaping = installApp({
    PendingListing: vi.fn(async () => listed(shaped)),
    PendingListingFiltered: filteredListingOf(shaped),
    PendingShapes: vi.fn(async () =>
      listed(shaped.map(({ shape, query, risk }) => ({ shape, text: query, count: 1, risk, example: query }))),
    ),
  });
  const shapesScreen = (await renderReviewScreen(Shaping)).container;
  fireEvent.change(screen.getByRole('searchbox'), { target: { value: 'INSERT' } });
  await waitFor(() => expect(screen.getAllByRole('status')[0].textContent).toContain('1 / 3 sorgu'));
  classesIn(shapesScreen).forEach((c) => used.add(c));
  fireEvent.click(screen.getByRole('button', { name: 'Aramayı temizle' }));
  await click(screen.getByRole('button', { name: 'Benzer Sorgular' }));
  await screen.findByRole('table', { name: 'Benzer Sorgular' });
  classesIn(shapesScreen).forEach((c) => used.add(c));
  await click(screen.getByRole('button', { name: 'INSERT INTO t VALUES (1)' }));
  await click(screen.getByRole('button', { name: 'Bu 1 sorguyu onayla' }));
  expect(screen.getByRole('alertdialog')).toBeTruthy();
  classesIn(shapesScreen).forEach((c) => used.add(c));

  cleanup();

  // An approved row changed since its approval, with the difference in its
  // dialog; the decision history with an entry, a failed export and the
  // entry's dialog with its reason.
  const changed = { id: '9', query: 'DELETE FROM t', approved: 1, changedAfterApproval: true, approvedText: 'SELECT 1 FROM t' };
  const Logging = installApp({
    ApprovedListing: vi.fn(async () => listed([changed])),
    DecisionHistory: decisionHistoryOf([logEntry(1, { risk: 'high', reason: 'Acil' })]),
    ExportDecisions: vi.fn(async () => Promise.reject('disk dolu')),
  });
  vi.spyOn(console, 'error').mockImplementation(() => {});
  const loggingScreen = (await renderReviewScreen(Logging)).container;
  await click(screen.getByRole('button', { name: 'DELETE FROM t' }));
  await screen.findAllByText((_, element) => element.tagName === 'DEL');
  classesIn(loggingScreen).forEach((c) => used.add(c));
  await click(screen.getAllByRole('button', { name: 'Kapat' })[1]);
  await openHistory();
  await click(screen.getByRole('button', { name: 'CSV olarak dışa aktar' }));
  expect(screen.getByRole('alert')).toBeTruthy();
  await click(screen.getByRole('button', { name: 'SELECT 1' }));
  classesIn(loggingScreen).forEach((c) => used.add(c));
  cleanup();

  // With a target database: the pending table's effect column, and the
  // line under the text that stands for it in a narrow view.
  const Previewing = installApp({
    PendingListing: vi.fn(async () => listed([entry])),
    GetTarget: vi.fn(async () => ({ path: '/srv/orders.db', name: 'orders.db' })),
  });
  const previewingScreen = (await renderReviewScreen(Previewing)).container;
  await screen.findByRole('columnheader', { name: 'Etki' });
  classesIn(previewingScreen).forEach((c) => used.add(c));

  expect([...used].sort()).toEqual(Object.keys(STYLE_VOCABULARY).sort());
  // It walks every screen and dialog of the page, which takes a while on a
  // busy machine.
}, 30000);
