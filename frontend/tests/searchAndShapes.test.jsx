import { act, fireEvent, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { FINDING_TEXTS, assessedRow } from './support/findings.js';
import { advance, click, renderReviewScreen, settle } from './support/page.jsx';
import { deferred, filteredListingOf, installApp, listed, listedOfLevel } from './support/stubApp.js';
// The shapes' script, loaded up front, so that showing them waits for no file
// to be read, whatever the clock.
import '../src/shapes/ShapesView.jsx';

// Three shapes of pending queries, by the ids the process gives them.
const STATUS = '00000000000000a1';
const WIPE = '00000000000000b2';
const READ = '00000000000000c3';
const pendingRow = (id, query, risk, findings, shape) => ({ ...assessedRow(id, query, risk, findings), shape });
const QUEUE = [
  pendingRow('1', "UPDATE orders SET status = 'paid' WHERE id = 1", 'moderate', ['data-change'], STATUS),
  pendingRow('2', "UPDATE orders SET status = 'sent' WHERE id = 2", 'moderate', ['data-change'], STATUS),
  pendingRow('3', 'DELETE FROM orders', 'high', ['delete-without-where'], WIPE),
  pendingRow('4', 'SELECT a FROM customers\u200B', 'low', [], READ),
  pendingRow('5', "update ORDERS set status = 'void' where id = 5", 'moderate', ['data-change'], STATUS),
];
const APPROVED = [assessedRow('9', 'SELECT b FROM orders', 'low', [], 1), assessedRow('10', 'SELECT c FROM customers', 'low', [], 1)];
const SHAPES = [
  { shape: STATUS, text: 'UPDATE orders SET status = ? WHERE id = ?', count: 3, risk: 'moderate', example: QUEUE[0].query },
  { shape: WIPE, text: 'DELETE FROM orders', count: 1, risk: 'high', example: QUEUE[2].query },
  { shape: READ, text: 'SELECT a FROM customers\u200B', count: 1, risk: 'low', example: QUEUE[3].query },
];

// A process that assesses rows, with QUEUE pending and APPROVED approved,
// which lists them filtered and lists SHAPES as the pending queries' shapes.
function searchingApp(overrides = {}) {
  return installApp({
    PendingListing: vi.fn(async () => listed(QUEUE)),
    PendingListingOfLevel: vi.fn(async (level) => listedOfLevel(QUEUE, level)),
    ApprovedListing: vi.fn(async () => listed(APPROVED)),
    PendingListingFiltered: filteredListingOf(QUEUE),
    ApprovedListingFiltered: filteredListingOf(APPROVED),
    PendingShapes: vi.fn(async () => listed(SHAPES)),
    FindingTexts: vi.fn(async () => FINDING_TEXTS),
    ...overrides,
  });
}

const filterJson = (text, level = null, shape = null) => JSON.stringify({ text, level, shape });
const searchBox = () => screen.getByRole('searchbox', { name: 'Sorgularda ara' });
const type = async (text) => {
  fireEvent.change(searchBox(), { target: { value: text } });
  await settle();
};
const tables = () => screen.getAllByRole('table');
const pendingTable = () => screen.getAllByRole('table').find((table) => table.textContent.includes('Eylemler'));
const approvedTable = () => screen.getAllByRole('table').at(-1);
const texts = (table) => within(table).getAllByRole('row').slice(1).map((tr) => tr.cells[0].textContent);
const counts = () => screen.queryAllByRole('status').map((status) => status.textContent);
const levelButtons = () =>
  within(screen.getByRole('group', { name: 'Risk düzeyine göre süz' })).getAllByRole('button').map((b) => b.textContent);
const matching = (rows, word) => rows.filter((row) => row.query.toLowerCase().includes(word)).map((row) => row.query);

describe('the search', () => {
  it('lists both tables by the process 200 ms after the last key, and counts "N / M sorgu"', async () => {
    vi.useFakeTimers();
    const App = searchingApp();
    await renderReviewScreen(App);

    await type('o');
    await advance(150);
    await type('orders');
    await advance(150);
    expect(App.PendingListingFiltered).not.toHaveBeenCalled();
    // The count is there, silent, from the first key, for the listing to come.
    expect(counts()).toEqual(['', '']);

    await advance(50);
    expect(App.PendingListingFiltered.mock.calls).toEqual([[filterJson('orders')]]);
    expect(App.ApprovedListingFiltered.mock.calls).toEqual([[filterJson('orders')]]);
    expect(texts(pendingTable())).toEqual(matching(QUEUE, 'orders'));
    expect(texts(approvedTable())).toEqual(['SELECT b FROM orders']);
    expect(counts()).toEqual(['Onay Bekleyen Sorgular: 4 / 5 sorgu', 'Onaylanmış Sorgular: 1 / 2 sorgu']);

    // The refresh keeps to the search.
    await advance(5000);
    expect(App.PendingListingFiltered).toHaveBeenCalledTimes(2);
    expect(App.PendingListing).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['Escape in the box', () => fireEvent.keyDown(searchBox(), { key: 'Escape' })],
    ['the clear button', () => fireEvent.click(screen.getByRole('button', { name: 'Aramayı temizle' }))],
  ])('%s ends the search at once: the whole lists again, no count, the focus in the box', async (_, end) => {
    vi.useFakeTimers();
    const App = searchingApp();
    await renderReviewScreen(App);
    act(() => searchBox().focus());
    await type('customers');
    await advance(200);
    expect(texts(pendingTable())).toEqual(['SELECT a FROM customers⟨U+200B⟩']);

    end();
    await settle();

    expect(searchBox().value).toBe('');
    expect(document.activeElement).toBe(searchBox());
    expect(App.PendingListing).toHaveBeenCalledTimes(2);
    expect(App.ApprovedListing).toHaveBeenCalledTimes(2);
    expect(texts(pendingTable())).toHaveLength(QUEUE.length);
    expect(texts(approvedTable())).toHaveLength(APPROVED.length);
    expect(counts()).toEqual([]);
    expect(screen.queryByRole('button', { name: 'Aramayı temizle' })).toBeNull();
    // A search begun again at once lists by its own words once they settle,
    // never by the words of the one ended.
    await type('orders');
    await advance(150);
    expect(App.PendingListingFiltered).toHaveBeenCalledTimes(1);
    await advance(50);
    expect(App.PendingListingFiltered.mock.calls).toEqual([[filterJson('customers')], [filterJson('orders')]]);
  });

  it('combines with the level filter, whose counts are those of the search', async () => {
    vi.useFakeTimers();
    const App = searchingApp();
    await renderReviewScreen(App);
    await click(screen.getByRole('button', { name: 'Orta (3)' }));
    // Without words, a level is listed as it always was.
    expect(App.PendingListingOfLevel.mock.calls).toEqual([['moderate']]);
    expect(counts()).toEqual(['Onay Bekleyen Sorgular: 3 / 5 sorgu']);

    await type('ORDERS');
    await advance(200);
    expect(App.PendingListingFiltered.mock.calls).toEqual([[filterJson('ORDERS', 'moderate')]]);
    expect(App.ApprovedListingFiltered.mock.calls).toEqual([[filterJson('ORDERS')]]);
    expect(levelButtons()).toEqual(['Tümü (4)', 'Yüksek (1)', 'Orta (3)', 'Düşük (0)']);
    expect(texts(pendingTable())).toEqual(QUEUE.filter((row) => row.shape === STATUS).map((row) => row.query));
    expect(counts()).toEqual(['Onay Bekleyen Sorgular: 3 / 5 sorgu', 'Onaylanmış Sorgular: 1 / 2 sorgu']);

    await click(screen.getByRole('button', { name: 'Yüksek (1)' }));
    expect(App.PendingListingFiltered).toHaveBeenLastCalledWith(filterJson('ORDERS', 'high'));
    expect(texts(pendingTable())).toEqual(['DELETE FROM orders']);
    expect(counts()[0]).toBe('Onay Bekleyen Sorgular: 1 / 5 sorgu');
  });

  it('approves all of what the search shows, by its listing\'s tag', async () => {
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    vi.useFakeTimers();
    const App = searchingApp();
    await renderReviewScreen(App);
    await type('customers');
    await advance(200);

    await click(screen.getByRole('button', { name: 'Tümünü Onayla' }));

    expect(window.confirm).toHaveBeenCalledWith('1 adet bekleyen sorgu onaylanacak. Emin misiniz?');
    const { tag } = await App.PendingListingFiltered.mock.results[0].value;
    expect(App.ApproveListing.mock.calls).toEqual([[tag]]);
  });
});

const toggle = () => screen.getByRole('button', { name: 'Benzer Sorgular' });
const shapesTable = () => screen.queryByRole('table', { name: 'Benzer Sorgular' });
const shapeControl = (text) => within(shapesTable()).getByRole('button', { name: text });
const chooseStatusShape = () => click(shapeControl('UPDATE orders SET status = ? WHERE id = ?'));
const question = () => screen.queryByRole('alertdialog');
// The text of the elements that describe `element`.
const description = (element) =>
  element
    .getAttribute('aria-describedby')
    .split(' ')
    .map((id) => document.getElementById(id).textContent)
    .join(' ');

// Shows the shapes, once their script has come in.
async function showShapes() {
  await click(toggle());
  for (let i = 0; i < 10 && !shapesTable(); i += 1) await settle();
  expect(shapesTable()).toBeTruthy();
}

describe('the query shapes', () => {
  it('show in place of the pending table, listed by the process for the words and the level, until toggled off', async () => {
    vi.useFakeTimers();
    const App = searchingApp();
    await renderReviewScreen(App);
    await click(screen.getByRole('button', { name: 'Orta (3)' }));
    await type('orders');
    await advance(200);

    await showShapes();

    expect(toggle().getAttribute('aria-pressed')).toBe('true');
    expect(App.PendingShapes).toHaveBeenLastCalledWith(filterJson('orders', 'moderate'));
    expect(pendingTable()).toBeUndefined();
    const rows = within(shapesTable()).getAllByRole('row');
    expect(rows.map((row) => [...row.cells].map((cell) => cell.textContent))).toEqual([
      ['Sorgu kalıbı', 'Adet', 'Risk', 'Örnek'],
      ['UPDATE orders SET status = ? WHERE id = ?', '3', 'Orta', QUEUE[0].query],
      ['DELETE FROM orders', '1', 'Yüksek', 'DELETE FROM orders'],
      // A character that draws nothing shows as its mark, in the shape and the example.
      ['SELECT a FROM customers⟨U+200B⟩', '1', 'Düşük', 'SELECT a FROM customers⟨U+200B⟩'],
    ]);
    expect(within(rows[2]).getByRole('cell', { name: 'Yüksek risk' })).toBeTruthy();

    await click(toggle());
    expect(toggle().getAttribute('aria-pressed')).toBe('false');
    expect(shapesTable()).toBeNull();
    expect(texts(pendingTable())).toEqual(QUEUE.filter((row) => row.shape === STATUS).map((row) => row.query));
  });

  it.each([
    ['a click', (control) => fireEvent.click(control)],
    ['Enter', (control) => fireEvent.keyDown(control, { key: 'Enter' })],
    ['Space', (control) => fireEvent.keyDown(control, { key: ' ' })],
  ])('chosen by %s, list their queries alone and offer to decide on all of them', async (_, choose) => {
    const App = searchingApp();
    await renderReviewScreen(App);
    await showShapes();
    const control = shapeControl('UPDATE orders SET status = ? WHERE id = ?');
    act(() => control.focus());

    choose(control);
    await settle();

    expect(App.PendingListingFiltered).toHaveBeenLastCalledWith(filterJson('', null, STATUS));
    expect(shapesTable()).toBeNull();
    expect(texts(pendingTable())).toEqual(QUEUE.filter((row) => row.shape === STATUS).map((row) => row.query));
    const chosen = screen.getByRole('region', { name: 'Seçilen kalıp' });
    expect(document.activeElement).toBe(within(chosen).getByRole('heading', { name: 'Seçilen kalıp' }));
    expect(within(chosen).getAllByRole('button').map((button) => button.textContent)).toEqual([
      'Bu 3 sorguyu onayla',
      'Bu 3 sorguyu reddet',
      'Tüm kalıplara dön',
    ]);
    expect(counts()).toEqual(['Onay Bekleyen Sorgular: 3 / 5 sorgu']);
  });

  it('are walked by the arrow keys as the other tables, and Enter chooses the row reached', async () => {
    const App = searchingApp();
    await renderReviewScreen(App);
    await showShapes();
    act(() => shapeControl('UPDATE orders SET status = ? WHERE id = ?').focus());

    fireEvent.keyDown(document.activeElement, { key: 'ArrowDown' });
    await settle();
    expect(document.activeElement).toBe(shapeControl('DELETE FROM orders'));
    fireEvent.keyDown(document.activeElement, { key: 'Enter' });
    await settle();

    expect(App.PendingListingFiltered).toHaveBeenLastCalledWith(filterJson('', null, WIPE));
    expect(texts(pendingTable())).toEqual(['DELETE FROM orders']);
    expect(screen.getByRole('button', { name: 'Bu 1 sorguyu reddet' })).toBeTruthy();
  });

  it('offer the decisions only once the listing shown is the shape\'s', async () => {
    const App = searchingApp();
    await renderReviewScreen(App);
    await showShapes();
    const listing = deferred();
    App.PendingListingFiltered.mockImplementationOnce(() => listing.promise);

    await chooseStatusShape();
    const chosen = screen.getByRole('region', { name: 'Seçilen kalıp' });
    expect(within(chosen).getAllByRole('button').map((button) => button.textContent)).toEqual(['Tüm kalıplara dön']);

    listing.resolve({ ...listed(QUEUE.filter((row) => row.shape === STATUS)), total: QUEUE.length });
    await settle();
    expect(within(chosen).getByRole('button', { name: 'Bu 3 sorguyu onayla' })).toBeTruthy();
  });

  it.each([
    ['Bu 3 sorguyu onayla', 'Onayla', 'ApproveListing', 'Bu kalıptaki 3 sorgu onaylanacak. Emin misiniz?', '3 sorgu onaylandı'],
    ['Bu 3 sorguyu reddet', 'Reddet', 'RejectListing', 'Bu kalıptaki 3 sorgu reddedilecek. Emin misiniz?', '3 sorgu reddedildi'],
  ])('"%s" asks, naming N and the shape, then sends %s with the shape listing\'s tag and says what it did', async (button, confirm, operation, words, said) => {
    const App = searchingApp();
    await renderReviewScreen(App);
    await showShapes();
    await chooseStatusShape();
    const shapeTag = (await App.PendingListingFiltered.mock.results[0].value).tag;
    const opener = screen.getByRole('button', { name: button });
    act(() => opener.focus());

    await click(opener);

    const box = screen.getByRole('alertdialog', { name: button });
    expect(box.getAttribute('aria-modal')).toBe('true');
    expect(description(box)).toBe(`${words} UPDATE orders SET status = ? WHERE id = ?`);
    expect(document.activeElement).toBe(within(box).getByRole('button', { name: 'Vazgeç' }));
    expect(App.ApproveListing).not.toHaveBeenCalled();
    expect(App.RejectListing).not.toHaveBeenCalled();

    const refreshes = App.PendingShapes.mock.calls.length;
    await click(within(box).getByRole('button', { name: confirm }));

    expect(question()).toBeNull();
    const sent = { ApproveListing: App.ApproveListing.mock.calls, RejectListing: App.RejectListing.mock.calls };
    expect(sent).toEqual({
      ApproveListing: operation === 'ApproveListing' ? [[shapeTag]] : [],
      RejectListing: operation === 'RejectListing' ? [[shapeTag]] : [],
    });
    expect(document.querySelector('[aria-live=polite]').textContent).toBe(said);
    // Once saved, the shapes are listed again, and the focus waits by them.
    expect(App.PendingShapes.mock.calls.length).toBeGreaterThan(refreshes);
    expect(shapesTable()).toBeTruthy();
    expect(screen.queryByRole('region', { name: 'Seçilen kalıp' })).toBeNull();
    expect(document.activeElement).toBe(toggle());
  });

  it.each([
    ['Vazgeç', () => fireEvent.click(within(question()).getByRole('button', { name: 'Vazgeç' }))],
    ['Escape', () => fireEvent.keyDown(document.activeElement, { key: 'Escape' })],
  ])('%s sends nothing and gives the focus back to the button that asked', async (_, cancel) => {
    const App = searchingApp();
    await renderReviewScreen(App);
    await showShapes();
    await chooseStatusShape();
    for (const name of ['Bu 3 sorguyu onayla', 'Bu 3 sorguyu reddet']) {
      const opener = screen.getByRole('button', { name });
      act(() => opener.focus());
      await click(opener);

      cancel();
      await settle();

      expect(question()).toBeNull();
      expect(document.activeElement).toBe(opener);
    }
    expect(App.ApproveListing).not.toHaveBeenCalled();
    expect(App.RejectListing).not.toHaveBeenCalled();
    expect(screen.getByRole('region', { name: 'Seçilen kalıp' })).toBeTruthy();
  });

  it('decide on the listing asked about, even when a refresh has shown another meanwhile', async () => {
    vi.useFakeTimers();
    const App = searchingApp();
    await renderReviewScreen(App);
    await showShapes();
    await chooseStatusShape();
    const askedTag = (await App.PendingListingFiltered.mock.results[0].value).tag;
    await click(screen.getByRole('button', { name: 'Bu 3 sorguyu reddet' }));

    const grown = [...QUEUE.filter((row) => row.shape === STATUS), pendingRow('6', "UPDATE orders SET status = 'x' WHERE id = 6", 'moderate', [], STATUS)];
    App.PendingListingFiltered.mockResolvedValue({ ...listed(grown), total: 6 });
    const shapeListings = App.PendingShapes.mock.calls.length;
    await advance(5000);
    expect(screen.getByRole('button', { name: 'Bu 4 sorguyu reddet', hidden: true })).toBeTruthy();
    // The shapes are not listed while one of them is chosen.
    expect(App.PendingShapes).toHaveBeenCalledTimes(shapeListings);
    expect(within(question()).getByText('Bu kalıptaki 3 sorgu reddedilecek. Emin misiniz?')).toBeTruthy();

    await click(within(question()).getByRole('button', { name: 'Reddet' }));
    expect(App.RejectListing.mock.calls).toEqual([[askedTag]]);
  });

  it('keep the shape chosen when the decision is refused, and show why', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const App = searchingApp({ ApproveListing: vi.fn(async () => Promise.reject('database is locked')) });
    await renderReviewScreen(App);
    await showShapes();
    await chooseStatusShape();
    await click(screen.getByRole('button', { name: 'Bu 3 sorguyu onayla' }));
    await click(within(question()).getByRole('button', { name: 'Onayla' }));

    expect(within(screen.getByRole('alert')).getByText('database is locked')).toBeTruthy();
    expect(screen.getByRole('region', { name: 'Seçilen kalıp' })).toBeTruthy();
    expect(texts(pendingTable())).toHaveLength(3);
  });

  it.each([
    ['Tüm kalıplara dön', true],
    ['Benzer Sorgular', false],
  ])('"%s" lets go of the shape: the pending rows are listed as before', async (name, shapesStay) => {
    const App = searchingApp();
    await renderReviewScreen(App);
    await showShapes();
    await chooseStatusShape();
    const plainListings = App.PendingListing.mock.calls.length;

    await click(screen.getByRole('button', { name }));

    expect(App.PendingListing.mock.calls.length).toBe(plainListings + 1);
    expect(screen.queryByRole('region', { name: 'Seçilen kalıp' })).toBeNull();
    expect(Boolean(shapesTable())).toBe(shapesStay);
    expect(toggle().getAttribute('aria-pressed')).toBe(String(shapesStay));
    expect(counts()).toEqual([]);
    if (!shapesStay) expect(texts(pendingTable())).toHaveLength(QUEUE.length);
  });

  it('show why their rows could not be read, and list them again at the next refresh', async () => {
    vi.useFakeTimers();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const App = searchingApp({
      ShapeRows: vi.fn(async () => Promise.reject('Range Error: the listing is no longer kept')),
    });
    await renderReviewScreen(App);
    await showShapes();
    expect(within(screen.getByRole('alert')).getByText('Range Error: the listing is no longer kept')).toBeTruthy();
    expect(within(shapesTable()).getByText('Bekleyen sorgu kalıbı yok')).toBeTruthy();

    App.ShapeRows.mockImplementation(async (tag, first, count) => SHAPES.slice(first, first + count));
    await advance(5000);

    expect(App.PendingShapes).toHaveBeenCalledTimes(2);
    expect(texts(shapesTable())).toEqual(SHAPES.map((shape) => shape.text.replace('\u200B', '⟨U+200B⟩')));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(tables()).toHaveLength(2);
  });
});
