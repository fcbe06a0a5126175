import { screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { FINDING_TEXTS, assessedRow } from './support/findings.js';
import { click, renderReviewScreen } from './support/page.jsx';
import { deferred, installApp, listed } from './support/stubApp.js';

const TARGET = { path: '/srv/data/orders.db', name: 'orders.db' };
const DELETE = assessedRow('1', 'DELETE FROM t WHERE id <= 10', 'moderate', ['data-change']);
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
  });

  it('says so when the preview could not be made', async () => {
    await renderReviewScreen(appWith(TARGET, { PreviewQuery: vi.fn(async () => Promise.reject('boom')) }));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await openDetail();
    expect(await within(detail()).findByText('Önizleme yapılamadı.')).toBeTruthy();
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
