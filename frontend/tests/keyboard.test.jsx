import { act, fireEvent, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { MAX_DRAWN_HEIGHT } from '../src/parts/scrollGeometry.js';
import { ROW_HEIGHTS, VIEWPORT_HEIGHT, layOutRowsAgain, scrollTo } from './support/layout.js';
import { click, renderReviewScreen, settle } from './support/page.jsx';
import { installApp, listed } from './support/stubApp.js';

const listOf = (count, approved = 0) =>
  Array.from({ length: count }, (_, i) => ({ id: String(i), query: `SELECT ${i}`, approved }));

function appWith(tableIndex, list) {
  return installApp(tableIndex === 0 ? { PendingListing: vi.fn(async () => listed(list)) } : { ApprovedListing: vi.fn(async () => listed(list)) });
}

const table = (index) => screen.getAllByRole('table')[index];
const queryText = (index, text) => within(table(index)).getByRole('button', { name: text });
const dialog = () => screen.queryByRole('dialog');
// The row of the table that holds the focus, by its place in the list.
const focusedRow = () => Number(document.activeElement.closest('tr').dataset.index);
const focusedName = () => document.activeElement.textContent;

async function press(key, target = document.activeElement, options = {}) {
  fireEvent.keyDown(target, { key, ...options });
  await settle();
}

// Tab as the browser handles it: the focus goes to the next tab stop.
async function tab(options) {
  await userEvent.tab(options);
  await settle();
}

describe.each([
  ['pending', 0],
  ['approved', 1],
])('a %s query text', (_, tableIndex) => {
  it.each([['Enter'], [' ']])('opens the detail dialog on %j, and Escape closes it and gives the focus back', async (key) => {
    await renderReviewScreen(appWith(tableIndex, listOf(3, tableIndex)));
    const text = queryText(tableIndex, 'SELECT 1');
    act(() => text.focus());

    await press(key);

    expect(dialog().querySelector('pre').textContent).toBe('SELECT 1');
    expect(dialog().contains(document.activeElement)).toBe(true);

    await press('Escape');

    expect(dialog()).toBeNull();
    expect(document.activeElement).toBe(text);
  });

  it('opens nothing on other keys', async () => {
    await renderReviewScreen(appWith(tableIndex, listOf(3, tableIndex)));
    act(() => queryText(tableIndex, 'SELECT 1').focus());
    await press('a');
    await press('Tab');
    expect(dialog()).toBeNull();
  });
});

describe('the detail dialog', () => {
  async function openDialog() {
    await renderReviewScreen(appWith(0, listOf(2)));
    await click(queryText(0, 'SELECT 0'));
    return dialog();
  }

  it('is a modal dialog named by its heading, and takes the focus', async () => {
    const box = await openDialog();
    expect(screen.getByRole('dialog', { name: 'Sorgu Detayı' })).toBe(box);
    expect(box.getAttribute('aria-modal')).toBe('true');
    expect(screen.getByRole('heading', { name: 'Sorgu Detayı' }).tagName).toBe('H2');
    expect(box.contains(document.activeElement)).toBe(true);
  });

  it('keeps Tab and Shift+Tab inside, through the reason and the decision buttons', async () => {
    const box = await openDialog();
    const [close, closeToo] = within(box).getAllByRole('button', { name: 'Kapat' });
    const toggle = within(box).getByRole('button', { name: 'Biçimlendirilmiş göster' });
    expect(document.activeElement).toBe(close);

    const walk = [
      toggle,
      within(box).getByRole('textbox', { name: 'Gerekçe' }),
      within(box).getByRole('button', { name: 'Onayla' }),
      within(box).getByRole('button', { name: 'Reddet' }),
      closeToo,
    ];
    for (const next of walk) {
      await tab();
      expect(document.activeElement).toBe(next);
    }
    await tab();
    expect(document.activeElement).toBe(close);
    await tab({ shift: true });
    expect(document.activeElement).toBe(closeToo);
  });

  it('closes on Escape even when a click on the overlay took the focus away', async () => {
    const box = await openDialog();
    await click(box.parentElement);
    act(() => document.activeElement.blur());
    await press('Escape', document.body);
    expect(dialog()).toBeNull();
  });
});

describe('walking a long table by keys', () => {
  const COUNT = 100_000;

  it.each([
    ['pending table of 100 000 rows', 0, COUNT],
    ['approved table of 100 000 rows', 1, COUNT],
    // Taller than the drawn height's cap: the list is stretched onto the scroll bar.
    ['pending table of 400 000 rows', 0, 400_000],
  ])('in the %s reaches every row from the first: Down, Page Down, End, Up, Page Up, Home', async (_, tableIndex, count) => {
    expect(count * ROW_HEIGHTS[tableIndex] > MAX_DRAWN_HEIGHT).toBe(count !== COUNT);
    await renderReviewScreen(appWith(tableIndex, listOf(count, tableIndex)));
    act(() => queryText(tableIndex, 'SELECT 0').focus());
    // A screenful: the rows the view holds.
    const page = Math.floor(VIEWPORT_HEIGHT / ROW_HEIGHTS[tableIndex]);

    const walk = [
      ['ArrowDown', 1],
      ['PageDown', 1 + page],
      ['End', count - 1],
      ['ArrowDown', count - 1],
      ['ArrowUp', count - 2],
      ['PageUp', count - 2 - page],
      ['Home', 0],
      ['ArrowUp', 0],
    ];
    for (const [key, row] of walk) {
      await press(key);
      expect([key, focusedRow(), focusedName()]).toEqual([key, row, `SELECT ${row}`]);
    }
  }, 20000);

  // A new zoom level lays every row out anew, taller here; the rows at the
  // end were measured at the old one. End and Home still show the focused
  // row wholly in the table's view.
  it('reaches the ends with the focused row in view after the rows are laid out taller', async () => {
    await renderReviewScreen(appWith(0, listOf(COUNT)));
    act(() => queryText(0, 'SELECT 0').focus());
    await press('End');
    await press('Home');
    act(() => layOutRowsAgain(0, ROW_HEIGHTS[0] + 9));
    await settle();

    const view = table(0).parentElement.getBoundingClientRect();
    const inView = () => {
      const row = document.activeElement.closest('tr').getBoundingClientRect();
      return row.top >= view.top && row.bottom <= view.bottom;
    };
    for (const [key, row] of [
      ['End', COUNT - 1],
      ['Home', 0],
      ['End', COUNT - 1],
    ]) {
      await press(key);
      expect([key, focusedRow(), inView()]).toEqual([key, row, true]);
    }
  }, 20000);

  it('keeps the column: Down on a decision button goes to the same button of the next row', async () => {
    await renderReviewScreen(appWith(0, listOf(COUNT)));
    const firstRow = queryText(0, 'SELECT 0').closest('tr');
    act(() => within(firstRow).getByRole('button', { name: 'Reddet' }).focus());

    await press('End');

    expect(focusedRow()).toBe(COUNT - 1);
    expect(focusedName()).toBe('Reddet');
  });

  it('is one tab stop: Tab goes into the focused row and then leaves the table', async () => {
    await renderReviewScreen(installApp({
      PendingListing: vi.fn(async () => listed(listOf(COUNT))),
      ApprovedListing: vi.fn(async () => listed(listOf(COUNT, 1))),
    }));
    // The shapes toggle is the last control before the pending table.
    act(() => screen.getByRole('button', { name: 'Benzer Sorgular' }).focus());

    await tab();
    expect(focusedName()).toBe('SELECT 0');
    await press('End');
    expect(focusedName()).toBe(`SELECT ${COUNT - 1}`);

    // The last row's decisions, then out of the pending table, into the
    // approved one, and out of it in one press.
    const stops = [];
    for (let i = 0; i < 4; i += 1) {
      await tab();
      const out = document.activeElement === document.body;
      stops.push(out ? 'out of the page' : [focusedName(), document.activeElement.closest('table') === table(1)]);
    }
    expect(stops).toEqual([
      ['Onayla', false],
      ['Reddet', false],
      ['SELECT 0', true],
      'out of the page',
    ]);
  });

  it('keeps its tab stop on a drawn row when the focused one is scrolled away', async () => {
    await renderReviewScreen(appWith(0, listOf(COUNT)));
    await act(async () => scrollTo(table(0).parentElement, ROW_HEIGHTS[0] * 5000));
    await settle();
    expect(screen.queryByText('SELECT 0')).toBeNull();
    // The shapes toggle is the last control before the pending table.
    act(() => screen.getByRole('button', { name: 'Benzer Sorgular' }).focus());

    await tab();

    expect(focusedRow()).toBeGreaterThan(4990);
    expect(focusedName()).toBe(`SELECT ${focusedRow()}`);
  });

  // Rows measured late (a busy machine, a new zoom level) move the view
  // after the key press: the row moved to is brought back, however late,
  // until the user moves the view with the wheel or the pointer.
  it.each([['wheel'], ['pointerDown'], ['touchStart']])(
    'holds the row moved to in view across later drawings until a %s',
    async (input) => {
      await renderReviewScreen(appWith(0, listOf(COUNT)));
      const box = table(0).parentElement;
      act(() => queryText(0, 'SELECT 0').focus());
      await press('End');
      const endTop = box.scrollTop;
      expect(endTop).toBeGreaterThan(0);
      const now = performance.now();
      vi.spyOn(performance, 'now').mockReturnValue(now + 60_000);

      await act(async () => scrollTo(box, 0));
      await settle();
      expect(box.scrollTop).toBe(endTop);

      fireEvent[input](box);
      await act(async () => scrollTo(box, 0));
      await settle();
      expect(box.scrollTop).toBe(0);
    },
  );

  it('makes a clicked row the focused one', async () => {
    await renderReviewScreen(appWith(1, listOf(50, 1)));
    await userEvent.click(queryText(1, 'SELECT 3'));
    await press('Escape');
    await press('ArrowDown');
    expect(focusedName()).toBe('SELECT 4');
  });
});
