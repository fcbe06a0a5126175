import { fireEvent, screen, waitFor } from '@testing-library/react';
import axe from 'axe-core';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import pageDocument from '../index.html?raw';
import { advance, click, openHistory, renderPage, renderReviewScreen } from './support/page.jsx';
import { decisionHistoryOf, logEntry } from './support/decisionLog.js';
import { FINDING_TEXTS, assessedRow } from './support/findings.js';
import { filteredListingOf, installApp, listed } from './support/stubApp.js';

// The page renders into the document of index.html: its language and title
// are part of what the checker reads.
beforeEach(() => {
  const page = new DOMParser().parseFromString(pageDocument, 'text/html');
  document.documentElement.lang = page.documentElement.lang;
  document.title = page.title;
});

// The standard checker over the whole document. jsdom lays nothing out, so
// colours cannot be measured against each other: contrast is left out.
async function violations() {
  const results = await axe.run(document, { rules: { 'color-contrast': { enabled: false } } });
  return results.violations.map(({ id, nodes }) => `${id}: ${nodes.map((node) => node.target.join(' ')).join(', ')}`);
}

const entry = (id, query, approved) => ({ id, query, approved });
const withLists = () =>
  installApp({
    PendingListing: vi.fn(async () => listed([entry('1', 'SELECT 1', 0), entry('2', 'SELECT 2', 0)])),
    ApprovedListing: vi.fn(async () => listed([entry('3', 'SELECT 3', 1)])),
  });

// Rows of every risk level, as a process that assesses them lists them.
const ASSESSED = [
  assessedRow('1', 'DELETE FROM t\u202E', 'high', ['delete-without-where', 'hidden-characters']),
  assessedRow('2', 'INSERT INTO t VALUES (1)', 'moderate', ['data-change']),
  assessedRow('3', 'SELECT a FROM t', 'low'),
];
const withAssessedLists = () =>
  installApp({
    PendingListing: vi.fn(async () => listed(ASSESSED)),
    ApprovedListing: vi.fn(async () => listed([{ ...ASSESSED[2], id: '4', approved: 1 }])),
    FindingTexts: vi.fn(async () => FINDING_TEXTS),
  });

const RECENT = [
  { path: '/srv/a/queries.db', name: 'queries.db', folder: '/srv/a', exists: true },
  { path: '/srv/b/old.db', name: 'old.db', folder: '/srv/b', exists: false },
];

// Emoji and other pictographs, which a screen reader would read aloud by name.
const PICTOGRAPH = /\p{Extended_Pictographic}/u;

describe('accessibility checker', () => {
  it.each([
    ['the connection screen, both buttons', true, []],
    ['the connection screen, pick button alone', false, []],
    ['the connection screen with recent files and the restored-page notice', true, RECENT],
  ])('finds nothing on %s', async (_, hasDefault, recent) => {
    installApp({
      HasDefaultDB: vi.fn(async () => hasDefault),
      GetRecentFiles: vi.fn(async () => recent),
      TakeOpenRequest: vi.fn(async () => ({ connected: false, restored: recent.length > 0 })),
    });
    await renderPage();
    expect(screen.queryAllByRole('listitem')).toHaveLength(recent.length);
    expect(await violations()).toEqual([]);
  });

  it.each([
    ['with both lists', withLists],
    ['with both lists empty', () => installApp()],
  ])('finds nothing on the review screen %s', async (_, app) => {
    await renderReviewScreen(app());
    expect(screen.getAllByRole('table')).toHaveLength(2);
    expect(await violations()).toEqual([]);
  });

  it('finds nothing on the review screen with the risk column and the level filter', async () => {
    await renderReviewScreen(withAssessedLists());
    expect(screen.getByRole('group', { name: 'Risk düzeyine göre süz' })).toBeTruthy();
    expect(screen.getByRole('cell', { name: 'Yüksek risk: WHERE olmadan DELETE' })).toBeTruthy();
    expect(await violations()).toEqual([]);
  });

  it('finds nothing with the detail dialog of a row with findings, in its formatted view', async () => {
    await renderReviewScreen(withAssessedLists());
    await click(screen.getByRole('button', { name: 'INSERT INTO t VALUES (1)' }));
    await screen.findByText('Veri değişikliği');
    await click(screen.getByRole('button', { name: 'Biçimlendirilmiş göster' }));
    await screen.findByRole('button', { name: 'Biçimlendirilmiş göster', pressed: true });
    expect(await violations()).toEqual([]);
  });

  it('finds nothing with a target linked and the detail dialog showing its effect and sample rows', async () => {
    const App = withAssessedLists();
    App.GetTarget.mockResolvedValue({ path: '/srv/data/orders.db', name: 'orders.db' });
    App.PreviewQuery.mockResolvedValue({
      lines: ['t: 1 / 3 satır güncellenecek'],
      findings: ['affects-many-rows'],
      level: 'high',
      note: 'Önizleme yabancı anahtarların açık olduğunu varsayar.',
      samples: [{ table: 't', columns: ['id', 'a'], rows: [{ change: 'updated', dependent: false, before: ['1', null], after: ['1', '2'], changed: [false, true] }] }],
    });
    await renderReviewScreen(App);
    await screen.findByText(/^Hedef: orders\.db/);
    await click(screen.getByRole('button', { name: 'INSERT INTO t VALUES (1)' }));
    await screen.findByRole('region', { name: 'Örnek satırlar' });
    expect(await violations()).toEqual([]);
  });

  it('finds nothing with the approve-all question over high-risk rows', async () => {
    await renderReviewScreen(withAssessedLists());
    await click(screen.getByRole('button', { name: 'Tümünü Onayla' }));
    expect(screen.getByRole('alertdialog', { name: 'Tümünü Onayla' })).toBeTruthy();
    expect(await violations()).toEqual([]);
  });

  it('finds nothing on the review screen with a failure notice and the detail dialog open', async () => {
    const App = withLists();
    App.SetApproval.mockRejectedValue('database is locked');
    await renderReviewScreen(App);
    await click(screen.getAllByRole('button', { name: 'Onayla' })[0]);
    await click(screen.getByRole('button', { name: 'SELECT 2' }));
    expect(screen.getByRole('alert')).toBeTruthy();
    expect(screen.getByRole('dialog', { name: 'Sorgu Detayı' })).toBeTruthy();
    expect(await violations()).toEqual([]);
  });
});

// Pending rows of two query shapes, one of them with a character that
// draws nothing, and a process that lists them filtered and by shape.
const SHAPED = [
  { ...ASSESSED[0], shape: '00000000000000b2' },
  { ...ASSESSED[2], id: '5', query: 'SELECT a FROM t WHERE id = 5', shape: '00000000000000c3' },
  { ...ASSESSED[2], id: '6', query: 'SELECT a FROM t WHERE id = 6', shape: '00000000000000c3' },
];
const SHAPE_ROWS = [
  { shape: '00000000000000c3', text: 'SELECT a FROM t WHERE id = ?', count: 2, risk: 'low', example: SHAPED[1].query },
  { shape: '00000000000000b2', text: 'DELETE FROM t\u202E', count: 1, risk: 'high', example: SHAPED[0].query },
];
const withShapes = () =>
  installApp({
    PendingListing: vi.fn(async () => listed(SHAPED)),
    ApprovedListing: vi.fn(async () => listed([{ ...ASSESSED[2], id: '4', approved: 1 }])),
    PendingListingFiltered: filteredListingOf(SHAPED),
    ApprovedListingFiltered: filteredListingOf([{ ...ASSESSED[2], id: '4', approved: 1 }]),
    PendingShapes: vi.fn(async () => listed(SHAPE_ROWS)),
    FindingTexts: vi.fn(async () => FINDING_TEXTS),
  });

// Shows the shapes and chooses the first one; with `asking`, asks to reject
// its queries too.
async function chooseShape({ asking }) {
  await click(screen.getByRole('button', { name: 'Benzer Sorgular' }));
  await click(await screen.findByRole('button', { name: 'SELECT a FROM t WHERE id = ?' }));
  if (asking) await click(screen.getByRole('button', { name: 'Bu 2 sorguyu reddet' }));
}

describe('accessibility checker, search and query shapes', () => {
  it('finds nothing with a search typed and both tables counted', async () => {
    vi.useFakeTimers();
    await renderReviewScreen(withShapes());
    fireEvent.change(screen.getByRole('searchbox', { name: 'Sorgularda ara' }), { target: { value: 'select' } });
    await advance(200);
    expect(screen.getAllByRole('status').map((status) => status.textContent)).toEqual([
      'Onay Bekleyen Sorgular: 2 / 3 sorgu',
      'Onaylanmış Sorgular: 1 / 1 sorgu',
    ]);
    vi.useRealTimers();
    expect(await violations()).toEqual([]);
  });

  it('finds nothing with the shapes shown in place of the pending table', async () => {
    await renderReviewScreen(withShapes());
    await click(screen.getByRole('button', { name: 'Benzer Sorgular' }));
    expect(await screen.findByRole('table', { name: 'Benzer Sorgular' })).toBeTruthy();
    expect(await violations()).toEqual([]);
  });

  it.each([
    ['a shape chosen and its decisions', false],
    ['the confirmation of a decision on a shape', true],
  ])('finds nothing with %s', async (_, asking) => {
    await renderReviewScreen(withShapes());
    await chooseShape({ asking });
    expect(screen.getByRole('region', { name: 'Seçilen kalıp' })).toBeTruthy();
    expect(screen.queryAllByRole('alertdialog')).toHaveLength(asking ? 1 : 0);
    expect(await violations()).toEqual([]);
  });
});

describe('accessibility checker, decision log', () => {
  const CHANGED = { id: '9', query: 'DELETE FROM t', approved: 1, changedAfterApproval: true, approvedText: 'SELECT 1 FROM t' };
  const LOG = [
    logEntry(1, { reason: 'Bakım penceresinde' }),
    logEntry(2, { action: 'reject', query: 'DELETE FROM t\u202E', risk: 'high', findings: ['delete-without-where'], reason: 'Yedeksiz' }),
  ];
  const withLog = (overrides = {}) =>
    installApp({
      PendingListing: vi.fn(async () => listed([entry('1', 'SELECT 1', 0)])),
      ApprovedListing: vi.fn(async () => listed([CHANGED])),
      DecisionHistory: decisionHistoryOf(LOG),
      FindingTexts: vi.fn(async () => FINDING_TEXTS),
      ...overrides,
    });

  it('finds nothing on the review screen with the log unavailable and a changed approval', async () => {
    await renderReviewScreen(
      withLog({ DecisionLogState: vi.fn(async () => ({ ok: false, path: '/x', message: 'Karar günlüğü açılamadı: salt okunur' })) }),
    );
    expect(screen.getByRole('alert')).toBeTruthy();
    expect(screen.getByText('Onaydan sonra değişti')).toBeTruthy();
    expect(await violations()).toEqual([]);
  });

  it('finds nothing with a pending query\'s dialog, its reason typed and its decision refused', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await renderReviewScreen(withLog({ SetApprovalWithReason: vi.fn(async () => Promise.reject('Karar günlüğe yazılamadı: disk dolu')) }));
    await click(screen.getByRole('button', { name: 'SELECT 1' }));
    await click(screen.getAllByRole('button', { name: 'Reddet' })[1]);
    expect(screen.getByRole('dialog').querySelector('[role=alert]')).toBeTruthy();
    expect(await violations()).toEqual([]);
  });

  it('finds nothing with a changed approval\'s dialog and its difference', async () => {
    await renderReviewScreen(withLog());
    await click(screen.getByRole('button', { name: 'DELETE FROM t' }));
    await screen.findAllByText((_, element) => element.tagName === 'INS');
    expect(await violations()).toEqual([]);
  });

  it('finds nothing on the history screen, with news, an alert, and then an entry\'s dialog', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await renderReviewScreen(
      withLog({
        VerifyDecisionLog: vi.fn(async () => ({ intact: false, seq: 2, message: 'Günlük bozuk: ilk bozuk kayıt #2' })),
        ExportDecisions: vi.fn(async () => ({ written: 2, path: '/tmp/k.csv' })),
      }),
    );
    await openHistory();
    await click(screen.getByRole('button', { name: 'CSV olarak dışa aktar' }));
    await click(screen.getByRole('button', { name: 'Günlüğü Doğrula' }));
    expect(screen.getAllByRole('row')).toHaveLength(3);
    expect(screen.getByRole('alert')).toBeTruthy();
    expect(await violations()).toEqual([]);

    await click(screen.getByRole('button', { name: 'DELETE FROM t ⟨U+202E⟩' }));
    expect(screen.getByRole('dialog', { name: 'Sorgu Detayı' })).toBeTruthy();
    expect(await violations()).toEqual([]);
  });

  it('finds nothing on an empty history screen', async () => {
    await renderReviewScreen(installApp());
    await openHistory();
    expect(screen.getByText('Kayıtlı karar yok')).toBeTruthy();
    expect(await violations()).toEqual([]);
  });
});

describe('names', () => {
  it.each([
    ['the connection screen', async () => {
      installApp({ HasDefaultDB: vi.fn(async () => true) });
      await renderPage();
    }, ['Varsayılanı Yükle (queries.db)', 'Farklı Veritabanı Seç...', 'Kısayollar', 'Hakkında']],
    ['the review screen and its dialog', async () => {
      await renderReviewScreen(withLists());
      await click(screen.getByRole('button', { name: 'SELECT 3' }));
    }, ['Kısayollar', 'Hakkında', 'Çıkış / DB Değiştir', 'Karar Geçmişi', 'Hedef Veritabanı', 'Tümünü Onayla', 'Tümü (…)', 'Yüksek (…)', 'Orta (…)', 'Düşük (…)', 'Benzer Sorgular', 'SELECT 1', 'Onayla', 'Reddet', 'SELECT 2', 'Onayla', 'Reddet', 'SELECT 3', 'Kapat', 'Biçimlendirilmiş göster', 'Kapat']],
    ['the review screen with the level filter and the approve-all question', async () => {
      await renderReviewScreen(withAssessedLists());
      await click(screen.getByRole('button', { name: 'Tümünü Onayla' }));
    }, [
      'Kısayollar', 'Hakkında', 'Çıkış / DB Değiştir', 'Karar Geçmişi', 'Hedef Veritabanı', 'Tümünü Onayla', 'Tümü (3)', 'Yüksek (1)', 'Orta (1)', 'Düşük (1)', 'Benzer Sorgular',
      'DELETE FROM t ⟨U+202E⟩', 'Onayla', 'Reddet', 'INSERT INTO t VALUES (1)', 'Onayla', 'Reddet', 'SELECT a FROM t', 'Onayla', 'Reddet',
      'SELECT a FROM t', 'Yüksek riskliler dahil tümünü onayla', 'Yüksek riskliler hariç onayla', 'Vazgeç',
    ]],
    ['the review screen with a search typed, the shapes shown', async () => {
      await renderReviewScreen(withShapes());
      fireEvent.change(screen.getByRole('searchbox', { name: 'Sorgularda ara' }), { target: { value: 'x' } });
      await click(screen.getByRole('button', { name: 'Benzer Sorgular' }));
      await screen.findByRole('table', { name: 'Benzer Sorgular' });
      // The level counts of the search come in their own answer.
      await screen.findByRole('button', { name: 'Tümü (3)' }, { timeout: 4000 });
    }, [
      'Kısayollar', 'Hakkında', 'Çıkış / DB Değiştir', 'Karar Geçmişi', 'Hedef Veritabanı', 'Tümünü Onayla', 'Aramayı temizle', 'Tümü (3)', 'Yüksek (1)', 'Orta (0)', 'Düşük (2)',
      'Benzer Sorgular', 'SELECT a FROM t WHERE id = ?', 'DELETE FROM t ⟨U+202E⟩', 'SELECT a FROM t',
    ]],
    ['the review screen with a shape chosen and the question on its queries', async () => {
      await renderReviewScreen(withShapes());
      await chooseShape({ asking: true });
    }, [
      'Kısayollar', 'Hakkında', 'Çıkış / DB Değiştir', 'Karar Geçmişi', 'Hedef Veritabanı', 'Tümünü Onayla', 'Tümü (2)', 'Yüksek (0)', 'Orta (0)', 'Düşük (2)', 'Benzer Sorgular',
      'Bu 2 sorguyu onayla', 'Bu 2 sorguyu reddet', 'Tüm kalıplara dön', 'Reddet', 'Vazgeç',
      'SELECT a FROM t WHERE id = 5', 'Onayla', 'Reddet', 'SELECT a FROM t WHERE id = 6', 'Onayla', 'Reddet', 'SELECT a FROM t',
    ]],
  ])('every button on %s is named by its words, without a picture', async (_, show, names) => {
    await show();
    // As the accessibility tree names them once the answers are all in; the
    // page under the open dialog counts too, though a reader in the dialog
    // does not see it.
    await waitFor(
      () => {
        const read = [];
        screen.getAllByRole('button', { hidden: true, name: (name) => read.push(name) > 0 });
        expect(read).toEqual(names);
        expect(read.filter((name) => PICTOGRAPH.test(name))).toEqual([]);
      },
      { timeout: 4000 },
    );
  });
});

// An alert is read out when it appears. One that stays while the same
// failure repeats is read once, not at every refresh; a success says nothing:
// the decisions' live region, there all along, stays empty.
describe('notices', () => {
  it('announce a failure that repeats once, and nothing once the lists are back', async () => {
    vi.useFakeTimers();
    const App = withLists();
    App.PendingListing.mockRejectedValue('database is locked');
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await renderReviewScreen(App);
    const notice = screen.getByRole('alert');

    await advance(15000);
    expect(App.PendingListing.mock.calls.length).toBeGreaterThan(3);
    expect(screen.getAllByRole('alert')).toEqual([notice]);

    App.PendingListing.mockResolvedValue(listed([entry('1', 'SELECT 1', 0)]));
    await advance(5000);
    expect(screen.queryByRole('alert')).toBeNull();
    expect([...document.querySelectorAll('[role=status], [aria-live]')].map((region) => region.textContent)).toEqual(['']);
  });
});
