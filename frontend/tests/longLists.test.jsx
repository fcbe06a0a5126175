import { act, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { MAX_DRAWN_HEIGHT } from '../src/parts/scrollGeometry.js';
import { ROW_HEIGHTS, VIEWPORT_HEIGHT, scrollTo } from './support/layout.js';
import { click, renderReviewScreen, settle } from './support/page.jsx';
import { installApp, listed } from './support/stubApp.js';

const listOf = (count, approved = 0) =>
  Array.from({ length: count }, (_, i) => ({ id: String(i), query: `SELECT ${i}`, approved }));

const table = (index) => screen.getAllByRole('table')[index];
const scroller = (index) => table(index).parentElement;
// The rows the table has drawn, as [aria-rowindex, query text].
const drawn = (index) =>
  within(table(index)).getAllByRole('row').slice(1).map((tr) => [Number(tr.getAttribute('aria-rowindex')), tr.cells[0].textContent]);
// The heights of the rows that stand for those not drawn, above and below.
const spacers = (index) =>
  [...table(index).tBodies[0].rows].filter((tr) => tr.getAttribute('aria-hidden') === 'true').map((tr) => parseFloat(tr.cells[0].style.height));
const sum = (values) => values.reduce((a, b) => a + b, 0);

async function scrollTable(index, top) {
  await act(async () => scrollTo(scroller(index), top));
  await settle();
}

// Row `i` of a list as the table shows it.
const shown = (i) => [i + 2, `SELECT ${i}`];
const consecutive = (rows) => rows.every(([place], k) => k === 0 || place === rows[k - 1][0] + 1);

describe.each([
  ['pending', 0],
  ['approved', 1],
])('a long %s list', (kind, index) => {
  const COUNT = 1000;
  const ROW_HEIGHT = ROW_HEIGHTS[index];
  const appWith = (list) =>
    installApp(index === 0 ? { PendingListing: vi.fn(async () => listed(list)) } : { ApprovedListing: vi.fn(async () => listed(list)) });

  it('has only the rows in and near the view in the document, under a scroll bar as tall as the whole list', async () => {
    await renderReviewScreen(appWith(listOf(COUNT, index)));

    const rows = drawn(index);
    expect(rows[0]).toEqual(shown(0));
    expect(consecutive(rows)).toBe(true);
    expect(rows.length).toBeGreaterThanOrEqual(VIEWPORT_HEIGHT / ROW_HEIGHT);
    expect(rows.length).toBeLessThan(30);
    expect(screen.queryByText(`SELECT ${COUNT - 1}`)).toBeNull();
    expect(table(index).getAttribute('aria-rowcount')).toBe(String(COUNT + 1));
    expect(sum(spacers(index)) + rows.length * ROW_HEIGHT).toBe(COUNT * ROW_HEIGHT);
  });

  it('brings the rows scrolled to into the document, down to the last one', async () => {
    await renderReviewScreen(appWith(listOf(COUNT, index)));

    await scrollTable(index, ROW_HEIGHT * (1 + 500));
    expect(drawn(index)).toContainEqual(shown(500));
    expect(screen.queryByText('SELECT 0')).toBeNull();

    await scrollTable(index, ROW_HEIGHT * (1 + COUNT) - VIEWPORT_HEIGHT);
    const rows = drawn(index);
    expect(rows.at(-1)).toEqual(shown(COUNT - 1));
    expect(consecutive(rows)).toBe(true);
    expect(sum(spacers(index)) + rows.length * ROW_HEIGHT).toBe(COUNT * ROW_HEIGHT);
  });
});

describe('a long pending list', () => {
  const ROW_HEIGHT = ROW_HEIGHTS[0];
  it('decides on a row scrolled to far down the list', async () => {
    const App = installApp({ PendingListing: vi.fn(async () => listed(listOf(1000))) });
    await renderReviewScreen(App);

    await scrollTable(0, ROW_HEIGHT * (1 + 900));
    const target = within(table(0)).getByText('SELECT 900').closest('tr');
    await click(within(target).getByRole('button', { name: 'Onayla' }));

    expect(App.SetApproval.mock.calls).toEqual([['900', 1]]);
  });

  it('asks about and approves the whole list, drawn or not', async () => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(true);
    const list = listOf(1000);
    const App = installApp({ PendingListing: vi.fn(async () => listed(list)) });
    await renderReviewScreen(App);

    await click(screen.getByRole('button', { name: 'Tümünü Onayla' }));

    expect(confirm).toHaveBeenCalledWith('1000 adet bekleyen sorgu onaylanacak. Emin misiniz?');
    expect(App.ApproveListing.mock.calls).toEqual([[listed(list).tag]]);
  });

  it('taller than the cap is drawn at the cap, and its ends and middle can be scrolled to', async () => {
    const COUNT = 400_000;
    expect(COUNT * ROW_HEIGHT).toBeGreaterThan(MAX_DRAWN_HEIGHT);
    await renderReviewScreen(installApp({ PendingListing: vi.fn(async () => listed(listOf(COUNT))) }));

    expect(drawn(0)[0]).toEqual(shown(0));
    expect(table(0).getAttribute('aria-rowcount')).toBe(String(COUNT + 1));
    const drawnHeight = () => sum(spacers(0)) + drawn(0).length * ROW_HEIGHT;
    expect(drawnHeight()).toBe(MAX_DRAWN_HEIGHT);

    const scrollEnd = ROW_HEIGHT + MAX_DRAWN_HEIGHT - VIEWPORT_HEIGHT;
    await scrollTable(0, scrollEnd / 2);
    const middle = drawn(0).map(([place]) => place - 2);
    expect(Math.abs(middle[0] - COUNT / 2)).toBeLessThan(COUNT / 1000);
    expect(drawnHeight()).toBe(MAX_DRAWN_HEIGHT);

    await scrollTable(0, scrollEnd);
    expect(drawn(0).at(-1)).toEqual(shown(COUNT - 1));
    // The last row ends where the drawn list does, at the bottom of the view.
    expect(spacers(0)).toHaveLength(1);
    expect(drawnHeight()).toBe(MAX_DRAWN_HEIGHT);
  }, 20000);
});
