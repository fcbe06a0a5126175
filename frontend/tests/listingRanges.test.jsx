import { act, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { FETCH_MARGIN, KEEP_MARGIN, createListingRows } from '../src/api/listingRows.js';
import { ROW_HEIGHTS, VIEWPORT_HEIGHT, scrollTo } from './support/layout.js';
import { advance, click, renderReviewScreen, settle } from './support/page.jsx';
import { deferred, installApp, listed } from './support/stubApp.js';

const ROW_HEIGHT = ROW_HEIGHTS[0];
const listOf = (count, from = 0) =>
  Array.from({ length: count }, (_, i) => ({ id: String(from + i), query: `SELECT ${from + i}`, approved: 0 }));

const pendingTable = () => screen.getAllByRole('table')[0];
const bodyRows = () => [...pendingTable().tBodies[0].rows].filter((tr) => tr.getAttribute('aria-hidden') !== 'true');
// The drawn rows as [place in the list, text]; a row not read yet shows as
// its place and null.
const drawn = () =>
  bodyRows().map((tr) => [Number(tr.dataset.index), tr.getAttribute('aria-busy') === 'true' ? null : tr.cells[0].textContent]);

async function scrollToRow(index) {
  await act(async () => scrollTo(pendingTable().parentElement, ROW_HEIGHT * (1 + index)));
  await settle();
}

// Rows asked for, as [first, count] of each ListingRows call.
const ranges = (App) => App.ListingRows.mock.calls.map(([, first, count]) => [first, count]);

describe('a listing read a range at a time', () => {
  it('reads only the rows near the view, and each place shows that row of the listing shown', async () => {
    const list = listOf(1000);
    const App = installApp({ PendingListing: vi.fn(async () => listed(list)) });
    await renderReviewScreen(App);

    expect(ranges(App)).toEqual([[0, FETCH_MARGIN + 1]]);
    expect(drawn().every(([place, text]) => text === `SELECT ${place}`)).toBe(true);

    await scrollToRow(600);
    const rows = drawn();
    expect(rows.some(([place]) => place === 600)).toBe(true);
    expect(rows.every(([place, text]) => text === `SELECT ${place}`)).toBe(true);
    expect(ranges(App).every(([, count]) => count <= 2 * FETCH_MARGIN + VIEWPORT_HEIGHT / ROW_HEIGHT + 20)).toBe(true);
  });

  it.each([
    ['deleted above it', (list) => list.slice(100)],
    ['inserted before it', (list) => [...listOf(30, 5000), ...list]],
  ])('shows the rows of the new listing at the place in view once rows were %s', async (_, change) => {
    vi.useFakeTimers();
    const before = listOf(1000);
    const after = change(before);
    const App = installApp({ PendingListing: vi.fn(async () => listed(before)) });
    await renderReviewScreen(App);
    await scrollToRow(500);

    App.PendingListing.mockResolvedValue(listed(after));
    await advance(5000);

    const rows = drawn();
    expect(rows.some(([place]) => place === 500)).toBe(true);
    expect(rows.map(([place, text]) => [place, text])).toEqual(rows.map(([place]) => [place, after[place].query]));
    expect(pendingTable().getAttribute('aria-rowcount')).toBe(String(after.length + 1));
  });

  it('costs no rows while the listing is unchanged, and after a change only the rows near the view', async () => {
    vi.useFakeTimers();
    const list = listOf(100_000);
    const App = installApp({ PendingListing: vi.fn(async () => listed(list)) });
    await renderReviewScreen(App);
    await scrollToRow(50_000);
    const asked = App.ListingRows.mock.calls.length;

    await advance(15000);
    expect(App.PendingListing).toHaveBeenCalledTimes(4);
    expect(App.ListingRows.mock.calls.length).toBe(asked);

    const changed = [...list];
    changed[50_001] = { ...changed[50_001], query: 'CHANGED' };
    App.PendingListing.mockResolvedValue(listed(changed));
    await advance(5000);
    expect(within(pendingTable()).getByText('CHANGED')).toBeTruthy();
    const after = App.ListingRows.mock.calls.slice(asked);
    expect(after.length).toBeGreaterThan(0);
    expect(after.reduce((rows, [, , count]) => rows + count, 0)).toBeLessThan(400);
  });

  it('draws rows not read yet as placeholders of a row, never as an empty list', async () => {
    const list = listOf(1000);
    const gate = deferred();
    const App = installApp({
      PendingListing: vi.fn(async () => listed(list)),
      ListingRows: vi.fn(async (tag, first, count) => list.slice(first, first + count)),
    });
    await renderReviewScreen(App);
    App.ListingRows.mockImplementation(async (tag, first, count) => {
      await gate.promise;
      return list.slice(first, first + count);
    });

    await scrollToRow(500);
    const waiting = drawn();
    expect(waiting.some(([place]) => place === 500)).toBe(true);
    expect(waiting.every(([, text]) => text === null)).toBe(true);
    expect(screen.queryByText('Bekleyen sorgu yok')).toBeNull();
    expect(pendingTable().getAttribute('aria-rowcount')).toBe('1001');

    gate.resolve();
    await settle();
    expect(drawn().map(([place]) => place)).toEqual(waiting.map(([place]) => place));
    expect(drawn().every(([place, text]) => text === `SELECT ${place}`)).toBe(true);
  });

  it('draws a row gone from the file since its listing as a placeholder, and every other row at its place', async () => {
    vi.useFakeTimers();
    const list = listOf(1000);
    const gone = 3;
    const App = installApp({
      PendingListing: vi.fn(async () => listed(list)),
      ListingRows: vi.fn(async (tag, first, count) =>
        list.slice(first, first + count).map((entry, k) => (first + k === gone ? null : entry)),
      ),
    });
    await renderReviewScreen(App);

    const rows = drawn();
    expect(rows.find(([place]) => place === gone)).toEqual([gone, null]);
    expect(rows.filter(([place]) => place !== gone).every(([place, text]) => text === `SELECT ${place}`)).toBe(true);
    // The place is not asked for again and again.
    const asked = App.ListingRows.mock.calls.length;
    await advance(1000);
    expect(App.ListingRows.mock.calls.length).toBe(asked);

    const after = list.filter((_, place) => place !== gone);
    App.PendingListing.mockResolvedValue(listed(after));
    App.ListingRows.mockImplementation(async (tag, first, count) => after.slice(first, first + count));
    await advance(5000);
    expect(drawn().every(([place, text]) => text === after[place].query)).toBe(true);
  });

  it('keeps the screen and shows why when a range cannot be read, then lists again', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const list = listOf(1000);
    const App = installApp({ PendingListing: vi.fn(async () => listed(list)) });
    await renderReviewScreen(App);
    const shown = drawn();
    App.ListingRows.mockRejectedValueOnce('the listing "x" is no longer kept; list again');
    App.PendingListing.mockImplementationOnce(() => new Promise(() => {}));

    await scrollToRow(700);

    expect(screen.getByRole('alert').textContent).toContain('Listeler yenilenemedi.');
    expect(App.PendingListing).toHaveBeenCalledTimes(2);
    expect(drawn().filter(([, text]) => text !== null)).toEqual(
      drawn().filter(([place, text]) => text !== null && place < 1000).map(([place]) => [place, `SELECT ${place}`]),
    );
    expect(shown.length).toBeGreaterThan(0);
  });
});

describe('decisions on listed rows', () => {
  it('decides a row whose id is bytes by those bytes, and others by their id', async () => {
    const list = [
      { id: 'a\ufffdb', idhex: '61ff62', query: 'bad bytes', approved: 0 },
      { id: 'a\ufffdb', query: 'look-alike', approved: 0 },
    ];
    const App = installApp({ PendingListing: vi.fn(async () => listed(list)) });
    await renderReviewScreen(App);

    const [bad, lookAlike] = within(pendingTable()).getAllByRole('row').slice(1);
    await click(within(bad).getByRole('button', { name: 'Onayla' }));
    await click(within(lookAlike).getByRole('button', { name: 'Reddet' }));
    await click(within(bad).getByRole('button', { name: 'Reddet' }));

    expect(App.SetApprovalOfIdBytes.mock.calls).toEqual([['61ff62', 1], ['61ff62', 0]]);
    expect(App.SetApproval.mock.calls).toEqual([['a\ufffdb', 0]]);
  });

  it('asks about the number of the listing shown and approves that listing by its tag', async () => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(true);
    const list = listOf(250_000);
    const App = installApp({ PendingListing: vi.fn(async () => listed(list)) });
    await renderReviewScreen(App);

    await click(screen.getByRole('button', { name: 'Tümünü Onayla' }));

    expect(confirm).toHaveBeenCalledWith('250000 adet bekleyen sorgu onaylanacak. Emin misiniz?');
    expect(App.ApproveListing.mock.calls).toEqual([[listed(list).tag]]);
  });
});

describe('the rows the page holds', () => {
  it('are those near the last view, however far it has scrolled', async () => {
    installApp();
    const list = listOf(10_000);
    const { tag, count } = listed(list);
    let changes = 0;
    const rows = createListingRows({ onChange: () => (changes += 1), onFailure: (reason) => { throw reason; } });
    (await rows.prepare({ tag, count }))();
    for (let first = 0; first < count; first += 997) {
      rows.snapshot().onView(first, first + 10);
      await settle();
    }
    const held = Array.from({ length: count }, (_, i) => rows.snapshot().entryAt(i)).filter(Boolean);
    expect(held.length).toBeGreaterThan(10);
    expect(held.length).toBeLessThanOrEqual(2 * KEEP_MARGIN + 11);
    expect(rows.snapshot().entryAt(9971)).toEqual(list[9971]);
    expect(changes).toBeGreaterThan(1);
  });
});
