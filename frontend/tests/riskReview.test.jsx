import { act, fireEvent, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { FINDING_TEXTS, assessedRow } from './support/findings.js';
import { advance, click, renderReviewScreen, settle } from './support/page.jsx';
import { deferred, installApp, listed, listedOfLevel, tellPage } from './support/stubApp.js';

const QUEUE = [
  assessedRow('1', 'DELETE FROM orders', 'high', ['delete-without-where']),
  assessedRow('2', 'UPDATE t SET a = 1 WHERE id = 2', 'moderate', ['data-change']),
  assessedRow('3', 'SELECT * FROM t', 'low', ['select-star']),
  assessedRow('4', 'DROP TABLE t', 'high', ['drop']),
  assessedRow('5', 'SELECT a FROM t', 'low'),
];
const ofLevel = (level) => QUEUE.filter((row) => row.risk === level);

// A process that assesses rows, with QUEUE pending; PendingListingOfLevel
// answers a level's rows with the whole queue's counts.
function assessingApp(overrides = {}) {
  return installApp({
    PendingListing: vi.fn(async () => listed(QUEUE)),
    PendingListingOfLevel: vi.fn(async (level) => listedOfLevel(QUEUE, level)),
    FindingTexts: vi.fn(async () => FINDING_TEXTS),
    ...overrides,
  });
}

const pendingTable = () => screen.getAllByRole('table')[0];
const pendingTexts = () => within(pendingTable()).getAllByRole('row').slice(1).map((tr) => tr.cells[0].textContent);
const filter = () => screen.getByRole('group', { name: 'Risk düzeyine göre süz' });
const filterTexts = () => within(filter()).getAllByRole('button').map((b) => b.textContent);
const pressed = () => within(filter()).getAllByRole('button', { pressed: true }).map((b) => b.textContent);
const choose = (name) => click(within(filter()).getByRole('button', { name }));
const approveAll = () => click(screen.getByRole('button', { name: 'Tümünü Onayla' }));
const question = () => screen.queryByRole('alertdialog');

describe('the risk column', () => {
  it.each([
    ['a high row with two findings', assessedRow('1', 'DELETE FROM t', 'high', ['delete-without-where', 'hidden-characters']), 'Yüksek risk: WHERE olmadan DELETE', 'Yüksek', 'bg-red-100 text-red-800'],
    ['a moderate row', assessedRow('1', 'INSERT INTO t VALUES (1)', 'moderate', ['data-change']), 'Orta risk: Veri değişikliği', 'Orta', 'bg-amber-100 text-amber-800'],
    ['a low row with a finding', assessedRow('1', 'SELECT * FROM t', 'low', ['select-star']), 'Düşük risk: SELECT *', 'Düşük', 'bg-gray-100 text-gray-700'],
    ['a low row without findings', assessedRow('1', 'SELECT a FROM t', 'low'), 'Düşük risk', 'Düşük', 'bg-gray-100 text-gray-700'],
    ['a finding the texts do not name', assessedRow('1', 'VACUUM INTO x', 'high', ['database-control']), 'Yüksek risk: database-control', 'Yüksek', 'bg-red-100 text-red-800'],
  ])('names %s by its level and first finding, in both tables, and shows the level as a coloured word', async (_, row, name, word, colour) => {
    assessingApp({
      PendingListing: vi.fn(async () => listed([row])),
      ApprovedListing: vi.fn(async () => listed([{ ...row, id: '9', approved: 1 }])),
    });
    await renderReviewScreen(window.velmarin.main.App);
    for (const table of screen.getAllByRole('table')) {
      const cell = within(table).getByRole('cell', { name });
      expect(cell.textContent).toBe(word);
      expect(cell.firstElementChild.className).toContain(colour);
    }
  });

  it('stays empty for rows that carry no level, and their listing keeps the filter\'s place without counts', async () => {
    installApp({ PendingListing: vi.fn(async () => listed([{ id: '1', query: 'DELETE FROM t', approved: 0 }])) });
    await renderReviewScreen(window.velmarin.main.App);
    const cells = within(pendingTable()).getAllByRole('row')[1].cells;
    expect(cells[1].textContent).toBe('');
    expect(cells[1].hasAttribute('aria-label')).toBe(false);
    expect(filterTexts()).toEqual(['Tümü (…)', 'Yüksek (…)', 'Orta (…)', 'Düşük (…)']);
  });

  it('asks for the finding texts once per page load, and names rows without them when they cannot be had', async () => {
    vi.useFakeTimers();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const App = assessingApp({ FindingTexts: vi.fn(async () => Promise.reject('no such operation')) });
    await renderReviewScreen(App);
    await advance(15000);
    await click(screen.getByRole('button', { name: 'DELETE FROM orders' }));
    expect(App.FindingTexts).toHaveBeenCalledTimes(1);
    expect(within(pendingTable()).getByRole('cell', { name: 'Yüksek risk: delete-without-where' })).toBeTruthy();
  });
});

describe('the level filter', () => {
  it('counts the whole queue and lists the rows of the level chosen, by the process, at every refresh', async () => {
    vi.useFakeTimers();
    const App = assessingApp();
    await renderReviewScreen(App);
    expect(within(filter()).getAllByRole('button').map((b) => b.textContent)).toEqual([
      'Tümü (5)', 'Yüksek (2)', 'Orta (1)', 'Düşük (2)',
    ]);
    expect(pressed()).toEqual(['Tümü (5)']);

    await choose('Yüksek (2)');
    expect(App.PendingListingOfLevel.mock.calls).toEqual([['high']]);
    expect(pressed()).toEqual(['Yüksek (2)']);
    expect(pendingTexts()).toEqual(ofLevel('high').map((row) => row.query));
    // The counts stay those of the whole queue.
    expect(within(filter()).getAllByRole('button').map((b) => b.textContent)[0]).toBe('Tümü (5)');

    await advance(5000);
    expect(App.PendingListingOfLevel.mock.calls).toEqual([['high'], ['high']]);
    expect(App.PendingListing).toHaveBeenCalledTimes(1);

    await choose('Tümü (5)');
    expect(App.PendingListing).toHaveBeenCalledTimes(2);
    expect(pendingTexts()).toEqual(QUEUE.map((row) => row.query));
  });

  it('approves the filtered listing with the plain question when it holds no high-risk row', async () => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(true);
    const App = assessingApp();
    await renderReviewScreen(App);
    await choose('Düşük (2)');

    await approveAll();

    expect(confirm.mock.calls).toEqual([['2 adet bekleyen sorgu onaylanacak. Emin misiniz?']]);
    expect(question()).toBeNull();
    expect(App.ApproveListing.mock.calls).toEqual([[listedOfLevel(QUEUE, 'low').tag]]);
    expect(App.ApproveListingExceptHigh).not.toHaveBeenCalled();
  });

  it('asks about the filtered high listing as wholly high, and approves exactly it', async () => {
    const confirm = vi.spyOn(window, 'confirm');
    const App = assessingApp();
    await renderReviewScreen(App);
    await choose('Yüksek (2)');

    await approveAll();

    expect(confirm).not.toHaveBeenCalled();
    expect(within(question()).getByText('2 adet bekleyen sorgu onaylanacak, bunların 2 tanesi yüksek riskli. Emin misiniz?')).toBeTruthy();
    // There are no others to approve.
    expect(within(question()).getByRole('button', { name: 'Yüksek riskliler hariç onayla' }).disabled).toBe(true);

    await click(within(question()).getByRole('button', { name: 'Yüksek riskliler dahil tümünü onayla' }));
    expect(App.ApproveListing.mock.calls).toEqual([[listedOfLevel(QUEUE, 'high').tag]]);
  });
});

describe('approve-all over a listing with high-risk rows', () => {
  it.each([
    ['Yüksek riskliler dahil tümünü onayla', 'ApproveListing'],
    ['Yüksek riskliler hariç onayla', 'ApproveListingExceptHigh'],
    ['Vazgeç', 'nothing'],
  ])('"%s" sends %s, with the tag of the listing asked about', async (answer, operation) => {
    const confirm = vi.spyOn(window, 'confirm');
    const App = assessingApp();
    await renderReviewScreen(App);

    await approveAll();
    expect(question()).toBe(screen.getByRole('alertdialog', { name: 'Tümünü Onayla' }));
    expect(within(question()).getByText('5 adet bekleyen sorgu onaylanacak, bunların 2 tanesi yüksek riskli. Emin misiniz?')).toBeTruthy();
    await click(within(question()).getByRole('button', { name: answer }));

    expect(confirm).not.toHaveBeenCalled();
    expect(question()).toBeNull();
    const sent = { ApproveListing: App.ApproveListing.mock.calls, ApproveListingExceptHigh: App.ApproveListingExceptHigh.mock.calls };
    const tag = listed(QUEUE).tag;
    expect(sent).toEqual({
      ApproveListing: operation === 'ApproveListing' ? [[tag]] : [],
      ApproveListingExceptHigh: operation === 'ApproveListingExceptHigh' ? [[tag]] : [],
    });
    expect(App.ApproveAll).not.toHaveBeenCalled();
    // A decision sent is shown by a refresh; a cancelled one changes nothing.
    expect(App.PendingListing).toHaveBeenCalledTimes(operation === 'nothing' ? 1 : 2);
  });

  it('starts on Vazgeç, cancels on Escape and gives the focus back to the approve-all button', async () => {
    const App = assessingApp();
    await renderReviewScreen(App);
    const button = screen.getByRole('button', { name: 'Tümünü Onayla' });
    act(() => button.focus());
    await click(button);
    expect(document.activeElement).toBe(within(question()).getByRole('button', { name: 'Vazgeç' }));

    fireEvent.keyDown(document.activeElement, { key: 'Escape' });
    await settle();

    expect(question()).toBeNull();
    expect(document.activeElement).toBe(button);
    expect(App.ApproveListing).not.toHaveBeenCalled();
    expect(App.ApproveListingExceptHigh).not.toHaveBeenCalled();
  });

  it('approves the listing it asked about, even when a refresh has shown another meanwhile', async () => {
    vi.useFakeTimers();
    const App = assessingApp();
    await renderReviewScreen(App);
    await approveAll();

    const later = [...QUEUE, assessedRow('6', 'DROP TABLE u', 'high', ['drop'])];
    App.PendingListing.mockResolvedValue(listed(later));
    await advance(5000);
    expect(pendingTexts()).toHaveLength(6);

    await click(within(question()).getByRole('button', { name: 'Yüksek riskliler hariç onayla' }));
    expect(App.ApproveListingExceptHigh.mock.calls).toEqual([[listed(QUEUE).tag]]);
  });
});

describe('a listing answered before its risks are made', () => {
  // The summary the process answers first, without level counts, then, once
  // the risks are made, the same listing with them.
  const uncounted = () => {
    const { tag, count } = listed(QUEUE);
    return { tag, count };
  };

  it('counts in the filter once a refresh brings the counts of the same listing, keeping its rows', async () => {
    vi.useFakeTimers();
    const App = assessingApp({ PendingListing: vi.fn(async () => uncounted()) });
    await renderReviewScreen(App);
    expect(filterTexts()).toEqual(['Tümü (…)', 'Yüksek (…)', 'Orta (…)', 'Düşük (…)']);
    expect(pendingTexts()).toHaveLength(5);
    const reads = App.ListingRows.mock.calls.length;

    App.PendingListing.mockResolvedValue(listed(QUEUE));
    await advance(5000);

    expect(within(filter()).getByRole('button', { name: /Yüksek/ }).textContent).toContain('2');
    expect(App.ListingRows.mock.calls.length).toBe(reads);
  });

  it('asks the process for the counts before approving all, and asks about the high-risk rows', async () => {
    const confirm = vi.spyOn(window, 'confirm');
    const App = assessingApp({ PendingListing: vi.fn(async () => uncounted()) });
    await renderReviewScreen(App);

    await approveAll();

    expect(App.ListingLevels.mock.calls).toEqual([[listed(QUEUE).tag]]);
    expect(within(question()).getByText('5 adet bekleyen sorgu onaylanacak, bunların 2 tanesi yüksek riskli. Emin misiniz?')).toBeTruthy();
    expect(confirm).not.toHaveBeenCalled();
  });

  it('approves nothing and tells why when the counts cannot be had', async () => {
    const App = assessingApp({
      PendingListing: vi.fn(async () => uncounted()),
      ListingLevels: vi.fn(async () => {
        throw 'Range Error: the listing is no longer kept; list again';
      }),
    });
    await renderReviewScreen(App);

    await approveAll();

    expect(question()).toBeNull();
    expect(App.ApproveListing).not.toHaveBeenCalled();
    expect(screen.getByText(/the listing is no longer kept/)).toBeTruthy();
  });
});

describe('level counts the process tells as soon as they are made', () => {
  // A listing's summary as the process answers it before its risks are
  // made, and the counts it then tells of that listing.
  const uncountedOf = (rows) => {
    const { tag, count } = listed(rows);
    return { tag, count };
  };
  const countsOf = (rows) => ({ tag: listed(rows).tag, levels: listed(rows).levels });
  const LATER = [...QUEUE, assessedRow('6', 'DROP TABLE u', 'high', ['drop'])];

  it('show at once, with no refresh and no rows read again', async () => {
    vi.useFakeTimers();
    const App = assessingApp({ PendingListing: vi.fn(async () => uncountedOf(QUEUE)) });
    await renderReviewScreen(App);
    const listings = App.PendingListing.mock.calls.length;
    const reads = App.ListingRows.mock.calls.length;

    await act(async () => tellPage('listingLevels', countsOf(QUEUE)));

    expect(filterTexts()).toEqual(['Tümü (5)', 'Yüksek (2)', 'Orta (1)', 'Düşük (2)']);
    expect(App.PendingListing.mock.calls.length).toBe(listings);
    expect(App.ListingRows.mock.calls.length).toBe(reads);
  });

  it('told before the listing\'s own answer reaches the page, show with it', async () => {
    const App = assessingApp({
      PendingListing: vi.fn(async () => {
        tellPage('listingLevels', countsOf(QUEUE));
        return uncountedOf(QUEUE);
      }),
    });
    await renderReviewScreen(App);
    expect(filterTexts()).toEqual(['Tümü (5)', 'Yüksek (2)', 'Orta (1)', 'Düşük (2)']);
  });

  it('told while the listing\'s rows are being read, show with its rows', async () => {
    const rows = deferred();
    const App = assessingApp({
      PendingListing: vi.fn(async () => uncountedOf(QUEUE)),
      ListingRows: vi.fn(() => rows.promise),
    });
    await renderReviewScreen(App);
    await act(async () => tellPage('listingLevels', countsOf(QUEUE)));
    rows.resolve(QUEUE);
    await settle();
    expect(pendingTexts()).toHaveLength(5);
    expect(filterTexts()).toEqual(['Tümü (5)', 'Yüksek (2)', 'Orta (1)', 'Düşük (2)']);
  });

  it('of another listing change nothing, and the last counts stay until the new listing has its own', async () => {
    vi.useFakeTimers();
    const App = assessingApp({ PendingListing: vi.fn(async () => listed(QUEUE)) });
    await renderReviewScreen(App);

    // Another program adds a row: the next listing comes without counts.
    App.PendingListing.mockResolvedValue(uncountedOf(LATER));
    await advance(5000);
    expect(pendingTexts()).toHaveLength(6);
    expect(filterTexts()).toEqual(['Tümü (5)', 'Yüksek (2)', 'Orta (1)', 'Düşük (2)']);

    await act(async () => tellPage('listingLevels', { tag: 'another-listing', levels: { high: 9, moderate: 9, low: 9 } }));
    expect(filterTexts()).toEqual(['Tümü (5)', 'Yüksek (2)', 'Orta (1)', 'Düşük (2)']);

    await act(async () => tellPage('listingLevels', countsOf(LATER)));
    expect(filterTexts()).toEqual(['Tümü (6)', 'Yüksek (3)', 'Orta (1)', 'Düşük (2)']);
  });

  it('are not what approve-all asks about: the counts of the listing shown are', async () => {
    vi.useFakeTimers();
    const App = assessingApp({ PendingListing: vi.fn(async () => listed(QUEUE)) });
    await renderReviewScreen(App);
    App.PendingListing.mockResolvedValue(uncountedOf(LATER));
    await advance(5000);

    await approveAll();

    expect(App.ListingLevels.mock.calls).toEqual([[listed(LATER).tag]]);
    expect(within(question()).getByText('6 adet bekleyen sorgu onaylanacak, bunların 3 tanesi yüksek riskli. Emin misiniz?')).toBeTruthy();
  });
});

describe('a listing of the queue\'s first rows, answered before the process has read it all', () => {
  // The first rows as the process answers them: a listing of its own, not
  // whole, without counts; then, once it has read every row, the whole one.
  const FIRST = QUEUE.slice(0, 3);
  const firstRows = () => {
    const { tag, count } = listed(FIRST);
    return { tag, count, whole: false };
  };

  it('shows its rows with approve-all held until the process tells that the queue can be listed whole', async () => {
    const App = assessingApp({ PendingListing: vi.fn(async () => firstRows()) });
    await renderReviewScreen(App);
    expect(pendingTexts()).toHaveLength(3);
    const button = screen.getByRole('button', { name: 'Tümünü Onayla' });
    expect(button.disabled).toBe(true);
    expect(button.title).toBe('Kuyruğun tümü okunuyor…');
    expect(filterTexts()).toEqual(['Tümü (…)', 'Yüksek (…)', 'Orta (…)', 'Düşük (…)']);

    App.PendingListing.mockResolvedValue(listed(QUEUE));
    await act(async () => tellPage('listingsWhole', {}));
    await settle();

    expect(pendingTexts()).toHaveLength(5);
    expect(filterTexts()).toEqual(['Tümü (5)', 'Yüksek (2)', 'Orta (1)', 'Düşük (2)']);
    expect(button.disabled).toBe(false);
    await approveAll();
    expect(within(question()).getByText('5 adet bekleyen sorgu onaylanacak, bunların 2 tanesi yüksek riskli. Emin misiniz?')).toBeTruthy();
  });
});
