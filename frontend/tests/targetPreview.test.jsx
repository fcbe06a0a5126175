import { act, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { FINDING_TEXTS, assessedRow } from './support/findings.js';
import { click, renderReviewScreen } from './support/page.jsx';
import { deferred, installApp, listed, tellPage } from './support/stubApp.js';

const TARGET = { path: '/srv/data/orders.db', name: 'orders.db' };
const DELETE = assessedRow('1', 'DELETE FROM t WHERE id <= 10', 'moderate', ['data-change']);
const SELECT = assessedRow('2', 'SELECT * FROM t', 'low', []);
const EFFECT = {
  shown: 7,
  lines: ['t: 10 / 100 satır silinecek', 'child: 3 satır bağlı olarak silinecek'],
  short: '13 satır',
  findings: ['affects-many-rows'],
  level: 'high',
  note: 'Önizleme yabancı anahtarların açık olduğunu varsayar.',
  samples: [
    {
      table: 't',
      columns: ['id', 'name'],
      rows: [
        { change: 'deleted', dependent: false, before: ['1', null], after: [], changed: [false, false] },
        { change: 'updated', dependent: true, before: ['2', 'a'], after: ['2', 'b'], changed: [false, true] },
      ],
    },
  ],
};
const TEXTS = { ...FINDING_TEXTS, 'affects-many-rows': { title: 'Çok satır etkileniyor', sentence: 'Çok.' } };

// A process with DELETE pending, the target given (or none), and a preview
// that answers EFFECT.
function appWith(target, overrides = {}) {
  return installApp({
    PendingListing: vi.fn(async () => listed([DELETE])),
    GetTarget: vi.fn(async () => target),
    PreviewQuery: vi.fn(async () => EFFECT),
    FindingTexts: vi.fn(async () => TEXTS),
    ...overrides,
  });
}

const openDetail = () => click(screen.getAllByRole('table')[0].querySelector('td'));
const detail = () => screen.getByRole('dialog');

describe('the target database', () => {
  it('is picked with its button, named with its path, and unlinked', async () => {
    let linked = null;
    const App = appWith(null, {
      GetTarget: vi.fn(async () => linked),
      PickTarget: vi.fn(async () => {
        linked = TARGET;
        return true;
      }),
      ClearTarget: vi.fn(async () => {
        linked = null;
      }),
    });
    await renderReviewScreen(App);
    expect(screen.queryByText(/^Hedef: /)).toBeNull();
    expect(screen.queryByRole('button', { name: 'Hedefi kaldır' })).toBeNull();

    await click(screen.getByRole('button', { name: 'Hedef Veritabanı' }));

    expect(App.PickTarget).toHaveBeenCalledTimes(1);
    const named = screen.getByText(/^Hedef: orders\.db/);
    expect(named.getAttribute('title')).toBe(TARGET.path);
    expect(named.textContent).toBe('Hedef: orders.db (/srv/data/orders.db)');

    await click(screen.getByRole('button', { name: 'Hedefi kaldır' }));

    expect(App.ClearTarget).toHaveBeenCalledTimes(1);
    expect(screen.queryByText(/^Hedef: /)).toBeNull();
  });

  it('leaves the detail dialog as it was while none is linked', async () => {
    const App = appWith(null);
    await renderReviewScreen(App);
    await openDetail();
    expect(App.PreviewQuery).not.toHaveBeenCalled();
    expect(within(detail()).queryByRole('heading', { name: 'Etkisi' })).toBeNull();
  });
});

describe('the detail dialog with a target', () => {
  it('shows the effect line by line, the note, and the preview findings among the others', async () => {
    const App = appWith(TARGET);
    await renderReviewScreen(App);
    await openDetail();

    const effect = await within(detail()).findByRole('region', { name: 'Etkisi' });
    expect(App.PreviewQuery).toHaveBeenCalledWith(DELETE.query);
    expect(within(effect).getAllByRole('listitem').map((li) => li.textContent)).toEqual(EFFECT.lines);
    expect(within(effect).getByText(EFFECT.note)).toBeTruthy();
    const findings = within(detail()).getByRole('region', { name: 'Bulgular' });
    await waitFor(() => expect(findings.textContent).toContain('Çok satır etkileniyor'));
    expect(findings.textContent).toContain('Veri değişikliği');
    expect(findings.textContent).toContain('Yüksek');
  });

  it('shows the sample rows before and after, the changed cells marked for sight and hearing', async () => {
    await renderReviewScreen(appWith(TARGET));
    await openDetail();

    const samples = await within(detail()).findByRole('region', { name: 'Örnek satırlar' });
    const table = within(samples).getByRole('table', { name: 't' });
    const rows = within(table).getAllByRole('row').map((tr) => [...tr.cells].map((cell) => cell.textContent));
    expect(rows).toEqual([
      ['Değişiklik', 'id', 'name'],
      ['silinecek · Önce', '1', 'NULL'],
      ['bağlı olarak güncellenecek · Önce', '2', 'a (değişti)'],
      ['bağlı olarak güncellenecek · Sonra', '2', 'b (değişti)'],
    ]);
    const changed = within(table).getAllByRole('row')[3].cells[2];
    expect(changed.className).toContain('bg-amber-100');
    // Its own scrolling box, which the keyboard reaches.
    const box = within(samples).getByRole('region', { name: 'Örnek satırlar: t' });
    expect([box.contains(table), box.tabIndex]).toEqual([true, 0]);
  });

  it('says so when the preview could not be made', async () => {
    await renderReviewScreen(appWith(TARGET, { PreviewQuery: vi.fn(async () => Promise.reject('boom')) }));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await openDetail();
    expect(await within(detail()).findByText('Önizleme yapılamadı.')).toBeTruthy();
  });
});

describe("the pending table's Etki column", () => {
  const pendingTable = () => screen.getAllByRole('table')[0];
  const headers = () => within(pendingTable()).getAllByRole('columnheader').map((th) => th.textContent);
  const effectCells = () => within(pendingTable()).getAllByRole('row').slice(1).map((tr) => tr.cells[2].textContent);
  const told = (target, shorts) => act(() => tellPage('shortEffects', { target, shorts }));

  it('is not there without a target', async () => {
    const App = appWith(null, { PendingListing: vi.fn(async () => listed([DELETE, SELECT])) });
    await renderReviewScreen(App);
    expect(headers()).toEqual(['Sorgu', 'Risk', 'Eylemler']);
    expect(App.ShortEffectsOf).not.toHaveBeenCalled();
  });

  it("asks once for the rows in view and fills in each short form as it is told, read out while it is not", async () => {
    const App = appWith(TARGET, { PendingListing: vi.fn(async () => listed([DELETE, SELECT])) });
    await renderReviewScreen(App);

    await waitFor(() => expect(headers()).toEqual(['Sorgu', 'Risk', 'Etki', 'Eylemler']));
    await waitFor(() => expect(App.ShortEffectsOf).toHaveBeenCalled());
    expect(App.ShortEffectsOf.mock.calls.map(([texts]) => JSON.parse(texts))).toEqual([[DELETE.query, SELECT.query]]);
    expect(effectCells()).toEqual(['…hesaplanıyor', '…hesaplanıyor']);
    expect(within(pendingTable()).getAllByText('…')[0].getAttribute('aria-hidden')).toBe('true');

    await told('/elsewhere/other.db', [{ text: DELETE.query, short: 'tümü: 5' }]);
    expect(effectCells()).toEqual(['…hesaplanıyor', '…hesaplanıyor']);
    await told(TARGET.path, [{ text: DELETE.query, short: '13 satır' }]);
    expect(effectCells()).toEqual(['13 satır', '…hesaplanıyor']);
    await told(TARGET.path, [{ text: SELECT.query, short: '—' }]);
    expect(effectCells()).toEqual(['13 satır', '—']);
    // A narrow view, which has no room for the column, shows it under the text.
    const firstRow = within(pendingTable()).getAllByRole('row')[1];
    expect(firstRow.cells[0].textContent).toBe(`${DELETE.query}Etki: 13 satır`);
    expect(App.ShortEffectsOf).toHaveBeenCalledTimes(1);
  });
});

describe("a decision from the pending table's buttons with a target", () => {
  const BY_BYTES = { ...DELETE, id: 'a\ufffdb', idhex: '61ff62' };
  const button = (name) => within(screen.getAllByRole('table')[0]).getByRole('button', { name });
  const told = (shorts) => act(() => tellPage('shortEffects', { target: TARGET.path, shorts }));

  // The number handed back is that of the short form the row's "Etki" shows.
  it.each([
    ['approved by id', DELETE, 'Onayla', 'SetApprovalWithPreview', ['1', 1, '', 4]],
    ['rejected by id', DELETE, 'Reddet', 'SetApprovalWithPreview', ['1', 0, '', 4]],
    ['approved by the bytes of its id', BY_BYTES, 'Onayla', 'SetApprovalOfIdBytesWithPreview', ['61ff62', 1, '', 4]],
    ['rejected by the bytes of its id', BY_BYTES, 'Reddet', 'SetApprovalOfIdBytesWithPreview', ['61ff62', 0, '', 4]],
  ])('names the preview its Etki cell shows, %s', async (_, entry, name, call, args) => {
    const App = appWith(TARGET, { PendingListing: vi.fn(async () => listed([entry])) });
    await renderReviewScreen(App);
    await waitFor(() => expect(App.ShortEffectsOf).toHaveBeenCalled());
    await told([{ text: entry.query, short: '10 satır', shown: 4 }]);
    await told([{ text: 'DELETE FROM other', short: '1 satır', shown: 5 }]);

    await click(button(name));

    expect(App[call].mock.calls).toEqual([args]);
    expect(App.SetApproval).not.toHaveBeenCalled();
    expect(App.SetApprovalOfIdBytes).not.toHaveBeenCalled();
  });

  it.each([
    ['while its cell shows "…"', []],
    ['of another target', null],
    ['when no preview was kept for it', [{ text: DELETE.query, short: 'Hedef açılamadı' }]],
  ])('names none %s', async (_, shorts) => {
    const App = appWith(TARGET);
    await renderReviewScreen(App);
    await waitFor(() => expect(App.ShortEffectsOf).toHaveBeenCalled());
    const elsewhere = { target: '/elsewhere/other.db', shorts: [{ text: DELETE.query, short: '1 satır', shown: 3 }] };
    if (shorts === null) await act(() => tellPage('shortEffects', elsewhere));
    else await told(shorts);

    await click(button('Onayla'));

    expect(App.SetApproval.mock.calls).toEqual([['1', 1]]);
    expect(App.SetApprovalWithPreview).not.toHaveBeenCalled();
  });
});

describe('approve-all with a target', () => {
  const TOTAL = { made: true, text: 'Bu onaylar toplam 13 satırı değiştirecek (tablo başına: t 10, child 3)', shown: 9 };
  const NONE_MADE = { made: false, text: "Sorgu sayısı 1000'den fazla olduğu için onayların toplam etkisi hesaplanmadı" };
  const BOTH = [DELETE, SELECT];
  const question = () => screen.queryByRole('alertdialog', { name: 'Tümünü Onayla' });

  // The approval hands back the number of a total shown, for the log to
  // keep it; without one it is the plain approval of the listing.
  it.each([
    ['the total once it comes', TOTAL, TOTAL.text, 'ApproveListingWithPreview', [9]],
    ['that no total was made', NONE_MADE, NONE_MADE.text, 'ApproveListing', []],
    ['that the total failed', 'failed', 'Onayların toplam etkisi hesaplanamadı.', 'ApproveListing', []],
  ])('asks at once, then says %s', async (_, answer, said, call, shown) => {
    const confirm = vi.spyOn(window, 'confirm');
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const total = deferred();
    const App = appWith(TARGET, {
      PendingListing: vi.fn(async () => listed(BOTH)),
      ApprovalsTotal: vi.fn(() => total.promise),
    });
    await renderReviewScreen(App);
    await waitFor(() => expect(screen.getByText(/^Hedef: /)).toBeTruthy());

    await click(screen.getByRole('button', { name: 'Tümünü Onayla' }));

    expect(confirm).not.toHaveBeenCalled();
    expect(App.ApprovalsTotal.mock.calls).toEqual([[listed(BOTH).tag]]);
    const status = within(question()).getByText('Onayların toplam etkisi hesaplanıyor…');
    expect(status.getAttribute('aria-live')).toBe('polite');
    expect(question().getAttribute('aria-describedby').split(' ')).toContain(status.id);
    expect(within(question()).getByText('2 adet bekleyen sorgu onaylanacak. Emin misiniz?')).toBeTruthy();

    await act(async () => (answer === 'failed' ? total.reject('boom') : total.resolve(answer)));
    expect(within(question()).getByText(said)).toBe(status);

    await click(within(question()).getByRole('button', { name: 'Onayla' }));
    expect(App[call].mock.calls).toEqual([[listed(BOTH).tag, ...shown]]);
    expect(App.ApproveListing.mock.calls.length + App.ApproveListingWithPreview.mock.calls.length).toBe(1);
  });

  it('approves without waiting for the total, and drops one that comes after', async () => {
    const total = deferred();
    const App = appWith(TARGET, {
      PendingListing: vi.fn(async () => listed([DELETE])),
      ApprovalsTotal: vi.fn(() => total.promise),
    });
    await renderReviewScreen(App);
    await waitFor(() => expect(screen.getByText(/^Hedef: /)).toBeTruthy());
    await click(screen.getByRole('button', { name: 'Tümünü Onayla' }));

    await click(within(question()).getByRole('button', { name: 'Onayla' }));
    expect(App.ApproveListing).toHaveBeenCalledTimes(1);
    expect(question()).toBeNull();

    await act(async () => total.resolve(TOTAL));
    expect(question()).toBeNull();
    expect(screen.queryByText(TOTAL.text)).toBeNull();
  });
});

describe('a decision made in the detail dialog with a target', () => {
  const BY_BYTES = { ...DELETE, id: 'a\ufffdb', idhex: '61ff62' };
  const approveInDialog = () => click(within(detail()).getByRole('button', { name: 'Onayla' }));

  it.each([
    ['by id', DELETE, 'SetApprovalWithPreview', ['1', 1, '', 7]],
    ['by the bytes of its id', BY_BYTES, 'SetApprovalOfIdBytesWithPreview', ['61ff62', 1, '', 7]],
  ])('names the preview its "Etkisi" shows, %s, so that the log keeps what was seen', async (_, entry, call, args) => {
    const App = appWith(TARGET, { PendingListing: vi.fn(async () => listed([entry])) });
    await renderReviewScreen(App);
    await openDetail();
    await within(detail()).findByRole('region', { name: 'Etkisi' });
    await within(detail()).findByText(EFFECT.lines[0]);

    await approveInDialog();

    expect(App[call].mock.calls).toEqual([args]);
    expect(App.SetApprovalWithReason).not.toHaveBeenCalled();
    expect(App.SetApprovalOfIdBytesWithReason).not.toHaveBeenCalled();
  });

  it.each([
    ['while the preview is being made', () => vi.fn(() => deferred().promise)],
    ['when the preview failed', () => vi.fn(async () => Promise.reject('boom'))],
    ['when the process had no target after all', () => vi.fn(async () => null)],
  ])('names none %s', async (_, preview) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const App = appWith(TARGET, { PreviewQuery: preview() });
    await renderReviewScreen(App);
    await openDetail();

    await approveInDialog();

    expect(App.SetApprovalWithReason.mock.calls).toEqual([['1', 1, '']]);
    expect(App.SetApprovalWithPreview).not.toHaveBeenCalled();
  });
});
