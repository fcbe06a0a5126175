import { screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { failureNotice } from './support/notices.js';
import { h, outline } from './support/outline.js';
import { advance, click, renderReviewScreen, settle, shownScreen } from './support/page.jsx';
import { deferred, installApp, listed } from './support/stubApp.js';

const HEAD_CLASSES = 'bg-gray-100 text-gray-600 uppercase text-sm font-semibold';
const SIDE_BUTTON = 'px-4 py-2 max-sm:px-3 max-sm:py-1 rounded transition-colors text-sm bg-gray-200 text-gray-700 hover:bg-gray-300';
const CELL = 'p-4 max-sm:px-2';
const FOCUS_RING = 'focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600';

// The attributes the row focus gives control `column` of row `index`: the
// first row's query text is the table's one tab stop while the focus is
// elsewhere.
const control = (index, column) => ({
  'data-row': String(index),
  'data-column': String(column),
  tabindex: index === 0 && column === 0 ? '0' : '-1',
});

const queryText = (query, index) => h('span', { role: 'button', class: FOCUS_RING, ...control(index, 0) }, query);

const rowActions = (index) => [
  h('button', { class: 'px-3 max-sm:px-2 py-1 text-white rounded text-sm bg-green-700 hover:bg-green-800', title: 'Bu sorguyu onayla', ...control(index, 1) }, 'Onayla'),
  h('button', { class: 'px-3 max-sm:px-2 py-1 text-white rounded text-sm bg-red-700 hover:bg-red-800', title: 'Bu sorguyu reddet: satırı dosyadan sil', ...control(index, 2) }, 'Reddet'),
];

// A drawn body row: its place in the list is in data-index, its place among
// the table's rows (the header row being row 1) in aria-rowindex.
const bodyRow = (index, ...cells) =>
  h('tr', { 'data-index': String(index), 'aria-rowindex': String(index + 2), class: 'hover:bg-gray-50' }, ...cells);

// The rows here carry no risk level, as from a process that does not assess
// them: their risk cell is empty.
const noRisk = () => h('td', { class: CELL });

function pendingRow({ query }, index) {
  return bodyRow(
    index,
    h('td', { class: `${CELL} cursor-pointer truncate font-mono text-sm text-gray-700` }, queryText(query, index)),
    noRisk(),
    h('td', { class: `${CELL} flex gap-2 justify-center` }, ...rowActions(index)),
  );
}

function approvedRow({ id, query }, index) {
  return bodyRow(
    index,
    h('td', { class: `${CELL} cursor-pointer break-words font-mono text-sm text-gray-700` }, queryText(query, index)),
    noRisk(),
    h('td', { class: `${CELL} break-all text-gray-600 text-sm` }, id),
  );
}

function emptyRow(text) {
  return h('tr', { 'aria-rowindex': '2' }, h('td', { colspan: '3', class: 'p-4 text-center text-gray-500 italic' }, text));
}

const riskHead = () => h('th', { class: `${CELL} border-b w-32 max-sm:w-20` }, 'Risk');

// A table in its scroll container, every row drawn.
function scrollingTable(headCells, rows) {
  return h(
    'div',
    { class: 'overflow-auto max-h-[60vh]' },
    h(
      'table',
      { class: 'w-full text-left border-collapse table-fixed', 'aria-rowcount': String(rows.length + 1) },
      h('thead', { class: HEAD_CLASSES }, h('tr', { 'aria-rowindex': '1' }, ...headCells)),
      h('tbody', { class: 'divide-y divide-gray-200' }, ...rows),
    ),
  );
}

function approveAllButton(enabled) {
  const variant = enabled ? 'bg-blue-600 hover:bg-blue-700' : 'bg-gray-300 cursor-not-allowed';
  const attributes = {
    class: `px-4 py-2 max-sm:px-3 max-sm:py-1 rounded shadow text-white font-medium transition-colors ${variant}`,
    title: 'Listelenen bekleyen sorguların tümünü onayla',
  };
  if (!enabled) attributes.disabled = '';
  return h('button', attributes, 'Tümünü Onayla');
}

// The search box, empty, and the filters: the level filter holding its place
// with no counts for rows that carry no level, the shapes toggle not pressed.
const searchAndFilters = () => [
  h(
    'div',
    { role: 'search', class: 'flex flex-wrap items-center gap-2 mb-2' },
    h(
      'label',
      { class: 'flex flex-1 min-w-0 items-center gap-2 text-sm text-gray-700' },
      'Sorgularda ara',
      h('input', { type: 'search', class: 'flex-1 min-w-0 border border-gray-500 rounded px-2 py-1 bg-white', value: '' }),
    ),
  ),
  h(
    'div',
    { class: 'flex flex-wrap items-center gap-3 mb-2' },
    h(
      'div',
      { role: 'group', 'aria-label': 'Risk düzeyine göre süz', class: 'flex flex-wrap gap-2' },
      ...['Tümü', 'Yüksek', 'Orta', 'Düşük'].map((word, index) =>
        h('button', { 'aria-pressed': String(index === 0), class: toggleClasses(index === 0), title: LEVEL_TIPS[index] }, `${word} (…)`),
      ),
    ),
    h(
      'button',
      { 'aria-pressed': 'false', class: toggleClasses(false), title: 'Yalnızca değerleriyle ayrılan sorguları kalıplarına göre topla' },
      'Benzer Sorgular',
    ),
  ),
];

// What each level button does, as its tooltip says.
const LEVEL_TIPS = [
  'Her risk düzeyinden sorguları listele',
  'Yalnızca yüksek riskli sorguları listele',
  'Yalnızca orta riskli sorguları listele',
  'Yalnızca düşük riskli sorguları listele',
];

function toggleClasses(pressed) {
  const colours = pressed ? 'bg-blue-600 text-white' : 'bg-white text-gray-700 hover:bg-gray-50';
  return `px-3 py-1 rounded shadow text-sm font-medium ${colours}`;
}

function reviewScreen(pending, approved, notices = []) {
  return h(
    'main',
    { class: 'min-h-screen bg-gray-50 p-8 max-sm:p-4 font-sans text-slate-800' },
    h(
      'div',
      { class: 'flex flex-wrap justify-between items-center gap-3 mb-6 border-b pb-4' },
      h('div', { class: 'min-w-0' }, h('h1', { class: 'text-2xl font-bold text-slate-700' }, 'Onay Bekleyen Sorgular')),
      h(
        'div',
        { class: 'flex flex-wrap gap-3' },
        h('button', { class: SIDE_BUTTON, title: 'Klavye kısayollarını göster (F1)' }, 'Kısayollar'),
        h('button', { class: SIDE_BUTTON, title: 'Program, sürümü, lisansı ve dosyalarının yeri' }, 'Hakkında'),
        h('button', { class: SIDE_BUTTON, title: 'Bu dosyadan çık ve bağlantı ekranına dön' }, 'Çıkış / DB Değiştir'),
        h('button', { class: SIDE_BUTTON, title: 'Verilen kararların kaydını göster' }, 'Karar Geçmişi'),
        h('button', { class: SIDE_BUTTON, title: 'Sorguların etkisinin önizleneceği veritabanını seç' }, 'Hedef Veritabanı'),
        approveAllButton(pending.length > 0),
      ),
    ),
    ...notices,
    h('div', { 'aria-live': 'polite', class: 'flex flex-wrap items-center gap-3 mb-2 text-sm' }),
    ...searchAndFilters(),
    h(
      'div',
      { class: 'bg-white rounded-lg shadow mb-8 overflow-hidden' },
      scrollingTable(
        [h('th', { class: `${CELL} border-b` }, 'Sorgu'), riskHead(), h('th', { class: `${CELL} border-b w-48 max-sm:w-40 text-center` }, 'Eylemler')],
        pending.length ? pending.map(pendingRow) : [emptyRow('Bekleyen sorgu yok')],
      ),
    ),
    h('h1', { class: 'text-2xl font-bold text-slate-700 mb-6 border-b pb-4' }, 'Onaylanmış Sorgular'),
    h(
      'div',
      { class: 'bg-white rounded-lg shadow overflow-hidden' },
      scrollingTable(
        [h('th', { class: `${CELL} border-b` }, 'Sorgu'), riskHead(), h('th', { class: `${CELL} border-b w-24 max-sm:w-16` }, 'ID')],
        approved.length ? approved.map(approvedRow) : [emptyRow('Veri yok')],
      ),
    ),
  );
}

const row = (id, query, approved = 0) => ({ id, query, approved });
const PENDING = [row('11', 'SELECT * FROM users'), row('12', 'DELETE FROM logs WHERE age > 30')];
const APPROVED = [row('3', 'UPDATE t SET a = 1', 1)];

const pendingTable = () => screen.getAllByRole('table')[0];
const approvedTable = () => screen.getAllByRole('table')[1];
const tableTexts = (table) => within(table).getAllByRole('row').slice(1).map((tr) => tr.cells[0].textContent);
const approveAll = () => screen.getByRole('button', { name: 'Tümünü Onayla' });

describe('review screen elements', () => {
  it('shows both empty rows and a disabled grey approve-all button before the first answers', async () => {
    const pending = deferred();
    const App = installApp({ PendingListing: vi.fn(() => pending.promise) });
    const { container } = await renderReviewScreen(App);
    expect(outline(shownScreen(container))).toEqual(reviewScreen([], []));
  });

  it('lists the answers in order with a blue approve-all button', async () => {
    const App = installApp({ PendingListing: vi.fn(async () => listed(PENDING)), ApprovedListing: vi.fn(async () => listed(APPROVED)) });
    const { container } = await renderReviewScreen(App);
    expect(outline(shownScreen(container))).toEqual(reviewScreen(PENDING, APPROVED));
  });

  it.each([
    ['null', null],
    ['an empty array', []],
  ])('shows an answer of %s as an empty table', async (_, answer) => {
    const App = installApp({ PendingListing: vi.fn(async () => listed(answer)), ApprovedListing: vi.fn(async () => listed(answer)) });
    const { container } = await renderReviewScreen(App);
    expect(outline(shownScreen(container))).toEqual(reviewScreen([], []));
  });

  it('shows query texts and ids with markup characters literally', async () => {
    const tricky = row('<i>7</i>', `<img src=x onerror="alert(1)"> & <b>bold</b> &amp;`);
    const App = installApp({ PendingListing: vi.fn(async () => listed([tricky])), ApprovedListing: vi.fn(async () => listed([tricky])) });
    const { container } = await renderReviewScreen(App);

    expect(outline(shownScreen(container))).toEqual(reviewScreen([tricky], [tricky]));
    expect(container.querySelector('img, b, i')).toBeNull();
  });

  it('the leave button reloads the page', async () => {
    const reload = vi.fn();
    vi.stubGlobal('location', { reload });
    const App = installApp();
    await renderReviewScreen(App);
    await click(screen.getByRole('button', { name: 'Çıkış / DB Değiştir' }));
    expect(reload).toHaveBeenCalledTimes(1);
  });
});

describe('refreshing the lists', () => {
  it('asks at once on entry, then every 5000 ms, pending before approved', async () => {
    vi.useFakeTimers();
    const calls = [];
    const App = installApp({
      PendingListing: vi.fn(async () => calls.push('pending') && listed(null)),
      ApprovedListing: vi.fn(async () => calls.push('approved') && listed(null)),
    });
    await renderReviewScreen(App);
    expect(calls).toEqual(['pending', 'approved']);

    await advance(4999);
    expect(calls).toHaveLength(2);
    await advance(1);
    expect(calls).toEqual(['pending', 'approved', 'pending', 'approved']);
    await advance(10000);
    expect(calls).toHaveLength(8);
  });

  it('asks for the approved list only once the pending answer is in, and replaces both together', async () => {
    const pending = deferred();
    const approved = deferred();
    const App = installApp({ PendingListing: vi.fn(() => pending.promise), ApprovedListing: vi.fn(() => approved.promise) });
    await renderReviewScreen(App);
    expect(App.ApprovedListing).not.toHaveBeenCalled();

    pending.resolve(listed(PENDING));
    await settle();
    expect(App.ApprovedListing).toHaveBeenCalledTimes(1);
    expect(tableTexts(pendingTable())).toEqual(['Bekleyen sorgu yok']);

    approved.resolve(listed(APPROVED));
    await settle();
    expect(tableTexts(pendingTable())).toEqual(PENDING.map((r) => r.query));
    expect(tableTexts(approvedTable())).toEqual(APPROVED.map((r) => r.query));
  });

  it.each([
    ['pending', 'PendingListing'],
    ['approved', 'ApprovedListing'],
  ])('keeps both tables and shows why when the %s call fails, until a refresh succeeds', async (_, failing) => {
    vi.useFakeTimers();
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const App = installApp({ PendingListing: vi.fn(async () => listed(PENDING)), ApprovedListing: vi.fn(async () => listed(APPROVED)) });
    await renderReviewScreen(App);

    App.PendingListing.mockResolvedValue(listed([row('99', 'new pending')]));
    App.ApprovedListing.mockResolvedValue(listed([row('98', 'new approved', 1)]));
    App[failing].mockRejectedValueOnce('database is locked');
    await advance(5000);

    expect(error).toHaveBeenCalledWith('database is locked');
    expect(outline(screen.getByRole('alert'))).toEqual(failureNotice('Listeler yenilenemedi.', 'database is locked'));
    expect(tableTexts(pendingTable())).toEqual(PENDING.map((r) => r.query));
    expect(tableTexts(approvedTable())).toEqual(APPROVED.map((r) => r.query));

    await advance(5000);
    expect(screen.queryByRole('alert')).toBeNull();
    expect(tableTexts(pendingTable())).toEqual(['new pending']);
    expect(tableTexts(approvedTable())).toEqual(['new approved']);
  });

  it('skips a tick that comes while a refresh runs, and ticks on once it has ended', async () => {
    vi.useFakeTimers();
    const slow = deferred();
    const App = installApp({
      PendingListing: vi.fn().mockReturnValueOnce(slow.promise).mockResolvedValue(listed([row('2', 'newer answer')])),
    });
    await renderReviewScreen(App);

    await advance(15000);
    expect(App.PendingListing).toHaveBeenCalledTimes(1);
    expect(App.ApprovedListing).not.toHaveBeenCalled();

    slow.resolve(listed([row('1', 'older answer')]));
    await settle();
    expect(tableTexts(pendingTable())).toEqual(['older answer']);
    expect(App.PendingListing).toHaveBeenCalledTimes(1);

    await advance(5000);
    expect(App.PendingListing).toHaveBeenCalledTimes(2);
    expect(tableTexts(pendingTable())).toEqual(['newer answer']);
  });

  it.each([
    ['a decision', async () => click(within(pendingTable()).getAllByRole('button', { name: 'Onayla' })[0])],
    ['approve-all', async () => click(approveAll())],
  ])('refreshes once more after a running refresh when %s is made meanwhile', async (_, decide) => {
    vi.useFakeTimers();
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    const App = installApp({ PendingListing: vi.fn(async () => listed(PENDING)) });
    await renderReviewScreen(App);

    // A tick's refresh that read the lists before the decision.
    const running = deferred();
    App.PendingListing.mockReturnValueOnce(running.promise).mockResolvedValue(listed([PENDING[1]]));
    await advance(5000);
    expect(App.PendingListing).toHaveBeenCalledTimes(2);

    await decide();
    await decide();
    expect(App.PendingListing).toHaveBeenCalledTimes(2);

    running.resolve(listed(PENDING));
    await settle();
    // Both decisions are shown by one refresh that starts after the running one.
    expect(App.PendingListing).toHaveBeenCalledTimes(3);
    expect(App.ApprovedListing).toHaveBeenCalledTimes(3);
    expect(tableTexts(pendingTable())).toEqual([PENDING[1].query]);
  });

  it('stops when the page is discarded', async () => {
    vi.useFakeTimers();
    const App = installApp();
    const { unmount } = await renderReviewScreen(App);
    unmount();
    await advance(20000);
    expect(App.PendingListing).toHaveBeenCalledTimes(1);
  });
});

describe('decisions', () => {
  it.each([
    ['Onayla', 1],
    ['Reddet', 0],
  ])('%s sends SetApproval(id, %i) and refreshes once it is answered', async (button, approved) => {
    const answer = deferred();
    const App = installApp({ PendingListing: vi.fn(async () => listed(PENDING)), SetApproval: vi.fn(() => answer.promise) });
    await renderReviewScreen(App);

    const secondRow = within(pendingTable()).getAllByRole('row')[2];
    await click(within(secondRow).getByRole('button', { name: button }));
    expect(App.SetApproval).toHaveBeenCalledTimes(1);
    expect(App.SetApproval.mock.calls[0]).toEqual(['12', approved]);
    expect(App.PendingListing).toHaveBeenCalledTimes(1);

    answer.resolve(null);
    await settle();
    expect(App.PendingListing).toHaveBeenCalledTimes(2);
    expect(App.ApprovedListing).toHaveBeenCalledTimes(2);
  });

  it('moves an approved row to the approved table at the refresh that follows', async () => {
    const App = installApp({ PendingListing: vi.fn(async () => listed(PENDING)) });
    await renderReviewScreen(App);
    App.PendingListing.mockResolvedValue(listed([PENDING[1]]));
    App.ApprovedListing.mockResolvedValue(listed([{ ...PENDING[0], approved: 1 }]));

    const firstRow = within(pendingTable()).getAllByRole('row')[1];
    await click(within(firstRow).getByRole('button', { name: 'Onayla' }));

    expect(tableTexts(pendingTable())).toEqual([PENDING[1].query]);
    expect(tableTexts(approvedTable())).toEqual([PENDING[0].query]);
  });

  it.each([
    ['Onayla', 'SetApproval'],
    ['Reddet', 'SetApproval'],
    ['Tümünü Onayla', 'ApproveListing'],
  ])('%s refused by the database shows why, keeps the rows and asks for no refresh', async (button, call) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    const reason = 'database is locked (5) (SQLITE_BUSY)';
    const App = installApp({
      PendingListing: vi.fn(async () => listed(PENDING)),
      ApprovedListing: vi.fn(async () => listed(APPROVED)),
      [call]: vi.fn(async () => Promise.reject(reason)),
    });
    const { container } = await renderReviewScreen(App);

    await click(within(shownScreen(container)).getAllByRole('button', { name: button })[0]);

    expect(App[call]).toHaveBeenCalledTimes(1);
    expect(App.PendingListing).toHaveBeenCalledTimes(1);
    expect(outline(shownScreen(container))).toEqual(
      reviewScreen(PENDING, APPROVED, [failureNotice('Karar kaydedilemedi.', reason)]),
    );
  });

  it('shows a refused decision and a failed listing together, each until its own kind succeeds', async () => {
    vi.useFakeTimers();
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const App = installApp({
      PendingListing: vi.fn(async () => listed(PENDING)),
      SetApproval: vi.fn().mockRejectedValueOnce('disk I/O error').mockResolvedValue(null),
    });
    const { container } = await renderReviewScreen(App);
    const decisionNotice = failureNotice('Karar kaydedilemedi.', 'disk I/O error');
    const listingNotice = failureNotice('Listeler yenilenemedi.', 'no such table: Approval');

    await click(within(pendingTable()).getAllByRole('button', { name: 'Reddet' })[0]);
    App.PendingListing.mockRejectedValueOnce('no such table: Approval');
    await advance(5000);
    expect(outline(shownScreen(container))).toEqual(reviewScreen(PENDING, [], [decisionNotice, listingNotice]));

    // The next tick lists again; the refused decision still stands.
    await advance(5000);
    expect(outline(shownScreen(container))).toEqual(reviewScreen(PENDING, [], [decisionNotice]));

    await click(within(pendingTable()).getAllByRole('button', { name: 'Reddet' })[0]);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it("keeps a row's decision buttons busy and closed while its decision is saved, other rows open", async () => {
    const answer = deferred();
    const App = installApp({ PendingListing: vi.fn(async () => listed(PENDING)), SetApproval: vi.fn(() => answer.promise) });
    await renderReviewScreen(App);
    const rows = () => within(pendingTable()).getAllByRole('row').slice(1);
    const decisionButtons = (row) => ['Onayla', 'Reddet'].map((name) => within(row).getByRole('button', { name }));
    const buttonStates = () =>
      rows().map((row) => decisionButtons(row).map((button) => [button.disabled, button.getAttribute('aria-busy')]));
    const open = [false, null];
    const waiting = [true, 'true'];

    const [approve, reject] = decisionButtons(rows()[0]);
    await click(reject);
    await click(reject);
    await click(approve);
    expect(App.SetApproval.mock.calls).toEqual([['11', 0]]);
    expect(buttonStates()).toEqual([
      [waiting, waiting],
      [open, open],
    ]);

    await click(decisionButtons(rows()[1])[0]);
    expect(App.SetApproval.mock.calls).toEqual([
      ['11', 0],
      ['12', 1],
    ]);

    answer.resolve(null);
    await settle();
    expect(buttonStates()).toEqual([
      [open, open],
      [open, open],
    ]);
  });
});

describe('approving all', () => {
  it('asks with the number shown, then approves exactly the listed rows and refreshes when confirmed', async () => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(true);
    const App = installApp({ PendingListing: vi.fn(async () => listed(PENDING)) });
    await renderReviewScreen(App);
    App.PendingListing.mockResolvedValue(listed(null));
    App.ApprovedListing.mockResolvedValue(listed(PENDING.map((r) => ({ ...r, approved: 1 }))));

    await click(approveAll());

    expect(confirm).toHaveBeenCalledWith('2 adet bekleyen sorgu onaylanacak. Emin misiniz?');
    expect(App.ApproveListing.mock.calls).toEqual([[listed(PENDING).tag]]);
    expect(App.ApproveAll).not.toHaveBeenCalled();
    expect(App.PendingListing).toHaveBeenCalledTimes(2);
    expect(tableTexts(pendingTable())).toEqual(['Bekleyen sorgu yok']);
    expect(tableTexts(approvedTable())).toEqual(PENDING.map((r) => r.query));
  });

  it('sends nothing and changes nothing when cancelled', async () => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    const App = installApp({ PendingListing: vi.fn(async () => listed(PENDING)) });
    const { container } = await renderReviewScreen(App);

    await click(approveAll());

    expect(confirm).toHaveBeenCalledTimes(1);
    expect(App.ApproveListing).not.toHaveBeenCalled();
    expect(App.PendingListing).toHaveBeenCalledTimes(1);
    expect(outline(shownScreen(container))).toEqual(reviewScreen(PENDING, []));
  });

  it('is busy and closed while the approval is saved: a second click asks and sends nothing', async () => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(true);
    const answer = deferred();
    const App = installApp({ PendingListing: vi.fn(async () => listed(PENDING)), ApproveListing: vi.fn(() => answer.promise) });
    await renderReviewScreen(App);

    await click(approveAll());
    await click(approveAll());

    expect(confirm).toHaveBeenCalledTimes(1);
    expect(App.ApproveListing).toHaveBeenCalledTimes(1);
    expect([approveAll().disabled, approveAll().getAttribute('aria-busy')]).toEqual([true, 'true']);

    answer.resolve(null);
    await settle();
    expect([approveAll().disabled, approveAll().getAttribute('aria-busy')]).toEqual([false, null]);
  });

  it('does nothing while no query is pending', async () => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(true);
    const App = installApp();
    await renderReviewScreen(App);

    await click(approveAll());

    expect(confirm).not.toHaveBeenCalled();
    expect(App.ApproveListing).not.toHaveBeenCalled();
  });
});
