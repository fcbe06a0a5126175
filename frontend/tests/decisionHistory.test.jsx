import { act, fireEvent, screen, within } from '@testing-library/react';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { MAX_DRAWN_HEIGHT } from '../src/parts/scrollGeometry.js';
import { CONNECTED_FILE, decisionHistoryOf, logEntry } from './support/decisionLog.js';
import { ROW_HEIGHTS, VIEWPORT_HEIGHT, scrollTo } from './support/layout.js';
import { advance, click, openHistory, renderReviewScreen, settle } from './support/page.jsx';
import { deferred, installApp } from './support/stubApp.js';

// Istanbul keeps UTC+3 all year: a local day starts at 21:00 UTC the day
// before, which tells local days and times from UTC ones.
beforeAll(() => {
  vi.stubEnv('TZ', 'Europe/Istanbul');
});
afterAll(() => {
  vi.unstubAllEnvs();
});

const ENTRIES = [
  logEntry(1, { timeMs: Date.UTC(2026, 2, 1, 9, 15, 0), query: 'SELECT * FROM users', risk: 'low' }),
  logEntry(2, {
    timeMs: Date.UTC(2026, 2, 1, 21, 30, 5),
    action: 'reject',
    query: 'DELETE FROM logs',
    reason: 'Yedek alınmadan\nsilinmesin',
    risk: 'high',
    findings: ['delete-without-where'],
  }),
  logEntry(3, {
    timeMs: Date.UTC(2026, 2, 2, 20, 59, 59),
    action: 'approve-all-but-high',
    user: 'mert',
    host: 'ofis',
    filePath: '/srv/diger/other.db',
    fileName: 'other.db',
    query: 'UPDATE t SET a = 1',
    risk: 'moderate',
  }),
];

const FIRST_FILTER = '{"action":null,"fromMs":null,"untilMs":null,"text":"","onlyThisFile":true}';

const historyTable = () => screen.getByRole('table');
// The rows shown, each as its cells' texts.
const shownRows = () =>
  within(historyTable())
    .getAllByRole('row')
    .slice(1)
    .map((tr) => [...tr.cells].map((td) => td.textContent));
const lastFilter = (App) => App.DecisionHistory.mock.calls.at(-1)[0];

async function showHistory(overrides = {}) {
  const App = installApp({ DecisionHistory: decisionHistoryOf(ENTRIES), ...overrides });
  await renderReviewScreen(App);
  await openHistory();
  return App;
}

describe('the decision history screen', () => {
  it('lists the connected file\'s decisions newest first, each with its local time, reviewer, action, file, query and reason', async () => {
    const App = await showHistory();

    expect(screen.getByRole('heading', { level: 1, name: 'Karar Geçmişi' })).toBe(document.activeElement);
    expect(App.DecisionHistory.mock.calls).toEqual([[FIRST_FILTER]]);
    expect(shownRows()).toEqual([
      ['02.03.2026 00:30:05', 'ayse@inceleme-1', 'Ret', 'queries.db', 'YüksekDELETE FROM logs', 'Yedek alınmadan\nsilinmesin'],
      ['01.03.2026 12:15:00', 'ayse@inceleme-1', 'Onay', 'queries.db', 'DüşükSELECT * FROM users', ''],
    ]);
    expect(within(historyTable()).getAllByText('queries.db').map((cell) => cell.title)).toEqual([CONNECTED_FILE, CONNECTED_FILE]);
  });

  it('shows a decision whose outcome the log could not tell as Belirsiz, and a settled one by its action alone', async () => {
    const entries = [logEntry(1, { outcome: 'done' }), logEntry(2, { outcome: 'unknown' }), logEntry(3)];
    await showHistory({ DecisionHistory: decisionHistoryOf(entries) });
    const actions = shownRows().map((row) => row[2]);
    expect(actions).toEqual(['Onay', 'Onay (Belirsiz)', 'Onay']);
  });

  it.each([
    ['an action', () => fireEvent.change(screen.getByRole('combobox', { name: 'Eylem' }), { target: { value: 'reject' } }),
      '{"action":"reject","fromMs":null,"untilMs":null,"text":"","onlyThisFile":true}', [2]],
    ['every file', () => fireEvent.click(screen.getByRole('checkbox', { name: 'Yalnızca bu dosya' })),
      '{"action":null,"fromMs":null,"untilMs":null,"text":"","onlyThisFile":false}', [3, 2, 1]],
    // From the start of the local day: 21:00 UTC the day before.
    ['a first day', () => fireEvent.change(screen.getByLabelText('Başlangıç tarihi'), { target: { value: '02.03.2026' } }),
      `{"action":null,"fromMs":${Date.UTC(2026, 2, 1, 21)},"untilMs":null,"text":"","onlyThisFile":true}`, [2]],
    // The last day is listed whole: up to the start of the local day after it.
    ['a last day', () => fireEvent.change(screen.getByLabelText('Bitiş tarihi'), { target: { value: '1.3.2026' } }),
      `{"action":null,"fromMs":null,"untilMs":${Date.UTC(2026, 2, 1, 21)},"text":"","onlyThisFile":true}`, [1]],
  ])('lists again by %s, with the filter as the process reads it', async (_, choose, filter, seqs) => {
    const App = await showHistory();
    act(choose);
    await settle();
    expect(lastFilter(App)).toBe(filter);
    expect(shownRows().map((cells) => cells[0])).toEqual(
      seqs.map((seq) => ENTRIES.find((e) => e.seq === seq)).map((e) => shownTime(e.timeMs)),
    );
  });

  // The day fields read Turkish order, which a date field would not show.
  it.each([
    ['a real day', '02.03.2026', Date.UTC(2026, 2, 1, 21), 'false'],
    ['a day typed halfway', '02.03.', null, 'true'],
    ['a day the calendar lacks', '31.02.2026', null, 'true'],
    ['a day in month-first order', '03/02/2026', null, 'true'],
  ])('reads %s in the first day field as the bound it gives', async (_, typed, fromMs, invalid) => {
    const App = await showHistory();
    const first = screen.getByLabelText('Başlangıç tarihi');
    expect(first.getAttribute('placeholder')).toBe('GG.AA.YYYY');
    act(() => fireEvent.change(first, { target: { value: typed } }));
    await settle();
    expect(JSON.parse(lastFilter(App)).fromMs).toBe(fromMs);
    expect(first.getAttribute('aria-invalid')).toBe(invalid);
  });

  it('lists by a text in the query or the reason once typing has paused for 200 ms', async () => {
    vi.useFakeTimers();
    const App = await showHistory();
    const search = screen.getByRole('searchbox', { name: 'Sorguda ya da gerekçede ara' });

    fireEvent.change(search, { target: { value: 'Yed' } });
    await advance(150);
    fireEvent.change(search, { target: { value: 'Yedek' } });
    await advance(150);
    expect(App.DecisionHistory).toHaveBeenCalledTimes(1);

    await advance(50);
    expect(App.DecisionHistory.mock.calls.map(([f]) => f)).toEqual([
      FIRST_FILTER,
      '{"action":null,"fromMs":null,"untilMs":null,"text":"Yedek","onlyThisFile":true}',
    ]);
    expect(shownRows().map((cells) => cells[3 + 1])).toEqual(['YüksekDELETE FROM logs']);
  });

  it.each([
    ['a click on its time', () => click(within(historyTable()).getByText('02.03.2026 00:30:05'))],
    ['Enter on its query', async () => {
      const query = within(historyTable()).getByRole('button', { name: 'DELETE FROM logs' });
      act(() => query.focus());
      fireEvent.keyDown(query, { key: 'Enter' });
      await settle();
    }],
  ])('opens an entry\'s full text and reason on %s, to be read only', async (_, open) => {
    await showHistory();
    await open();

    const box = screen.getByRole('dialog', { name: 'Sorgu Detayı' });
    expect(box.querySelector('pre').textContent).toBe('DELETE FROM logs');
    // What the log records of the entry, each fact under its name, the
    // time local and in Turkish order.
    const facts = within(box).getByRole('region', { name: 'Kayıt bilgileri' });
    expect([...facts.querySelectorAll('dt')].map((dt) => [dt.textContent, dt.nextElementSibling.textContent])).toEqual([
      ['Zaman (yerel)', '02.03.2026 00:30:05'],
      ['İnceleyen', 'ayse@inceleme-1'],
      ['Eylem', 'Ret'],
      ['Dosya', CONNECTED_FILE],
      ['Sıra numarası', '2'],
      ['Kayıt özeti (SHA-256)', `${'e'.repeat(63)}2`],
    ]);
    expect(within(box).getByRole('region', { name: 'Gerekçe' }).textContent).toBe('GerekçeYedek alınmadan\nsilinmesin');
    expect(within(box).getByRole('region', { name: 'Bulgular' })).toBeTruthy();
    expect(within(box).queryByRole('textbox')).toBeNull();
    expect(within(box).queryByRole('button', { name: /Onayla|Reddet/ })).toBeNull();
  });

  it('shows with a decision the preview its reviewer saw, as the log kept it, and none with the others', async () => {
    const effect = {
      lines: ['t: 10 / 100 satır silinecek', 'child: 3 satır bağlı olarak silinecek'],
      target: '/srv/data/orders.db',
      targetName: 'orders.db',
      targetModifiedMs: Date.UTC(2026, 2, 1, 8, 0, 0),
      dataVersion: 3,
    };
    await showHistory({ DecisionHistory: decisionHistoryOf([ENTRIES[0], { ...ENTRIES[1], effect }]) });

    await click(within(historyTable()).getByText('02.03.2026 00:30:05'));
    const seen = within(screen.getByRole('dialog')).getByRole('region', { name: 'Karar verilirken görülen etki' });
    expect(within(seen).getAllByRole('listitem').map((li) => li.textContent)).toEqual(effect.lines);
    expect([...seen.querySelectorAll('dt')].map((dt) => [dt.textContent, dt.nextElementSibling.textContent])).toEqual([
      ['Hedef veritabanı', '/srv/data/orders.db'],
      ['Hedefin önizlendiği hâlinin zamanı (yerel)', '01.03.2026 11:00:00'],
    ]);

    fireEvent.keyDown(document.activeElement, { key: 'Escape' });
    await settle();
    await click(within(historyTable()).getByText('01.03.2026 12:15:00'));
    expect(within(screen.getByRole('dialog')).queryByRole('region', { name: 'Karar verilirken görülen etki' })).toBeNull();
  });

  it('is one tab stop whose entries the arrow keys walk, and Escape gives the focus back to the entry opened', async () => {
    await showHistory({ DecisionHistory: decisionHistoryOf(ENTRIES.map((e) => ({ ...e, filePath: CONNECTED_FILE }))) });
    const queries = within(historyTable()).getAllByRole('button');
    expect(queries.map((q) => [q.textContent, q.tabIndex])).toEqual([
      ['UPDATE t SET a = 1', 0],
      ['DELETE FROM logs', -1],
      ['SELECT * FROM users', -1],
    ]);
    act(() => queries[0].focus());

    fireEvent.keyDown(document.activeElement, { key: 'ArrowDown' });
    await settle();
    expect(document.activeElement).toBe(queries[1]);
    fireEvent.keyDown(document.activeElement, { key: 'Enter' });
    await settle();
    expect(screen.getByRole('dialog').querySelector('pre').textContent).toBe('DELETE FROM logs');

    fireEvent.keyDown(document.activeElement, { key: 'Escape' });
    await settle();
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.activeElement).toBe(queries[1]);
  });

  it.each([
    ['CSV', 'CSV olarak dışa aktar', 'csv', { written: 2, path: '/home/ayse/karar-gecmisi.csv' }, '2 kayıt yazıldı: /home/ayse/karar-gecmisi.csv'],
    ['JSON Lines', 'JSON Lines olarak dışa aktar', 'jsonl', { written: 1, path: '/tmp/k.jsonl' }, '1 kayıt yazıldı: /tmp/k.jsonl'],
    ['a cancelled export', 'CSV olarak dışa aktar', 'csv', { cancelled: true }, ''],
  ])('exports as %s what the filter selects and says what was written', async (_, button, format, answer, said) => {
    const App = await showHistory({ ExportDecisions: vi.fn(async () => answer) });
    fireEvent.change(screen.getByRole('combobox', { name: 'Eylem' }), { target: { value: 'reject' } });
    await settle();

    await click(screen.getByRole('button', { name: button }));

    expect(App.ExportDecisions.mock.calls).toEqual([
      ['{"action":"reject","fromMs":null,"untilMs":null,"text":"","onlyThisFile":true}', format],
    ]);
    expect(screen.getByRole('status').textContent).toBe(said);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('exports once on a double click, and shows a refused export as an alert', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const answer = deferred();
    const App = await showHistory({ ExportDecisions: vi.fn(() => answer.promise) });

    await click(screen.getByRole('button', { name: 'CSV olarak dışa aktar' }));
    await click(screen.getByRole('button', { name: 'JSON Lines olarak dışa aktar' }));
    expect(App.ExportDecisions).toHaveBeenCalledTimes(1);

    answer.reject('Permission denied: /root/k.csv');
    await settle();
    expect(screen.getByRole('alert').textContent).toBe('Dışa aktarılamadı.Permission denied: /root/k.csv');
    expect(screen.getByRole('status').textContent).toBe('');
  });

  it.each([
    ['an intact log as news', async () => ({ intact: true, count: 3, message: 'Günlük bütün: 3 karar' }), 'Günlük bütün: 3 karar', null],
    ['a broken log as an alert', async () => ({ intact: false, seq: 2, message: 'Günlük bozuk: ilk bozuk kayıt #2 (özet tutmuyor)' }),
      '', 'Karar günlüğü bozuk.Günlük bozuk: ilk bozuk kayıt #2 (özet tutmuyor)'],
    ['a refused verification as an alert', async () => Promise.reject('database is locked'), '', 'Günlük doğrulanamadı.database is locked'],
  ])('verifies the log and shows %s', async (_, verify, news, alert) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const App = await showHistory({ VerifyDecisionLog: vi.fn(verify) });
    await click(screen.getByRole('button', { name: 'Günlüğü Doğrula' }));
    expect(App.VerifyDecisionLog.mock.calls).toEqual([[]]);
    expect(screen.getByRole('status').textContent).toBe(news);
    expect(screen.queryByRole('alert')?.textContent ?? null).toBe(alert);
  });

  it.each([
    ['a checkpoint that holds as news', async () => ({ intact: true, count: 3, checkpoints: 1, message: 'Günlük bütün: 3 karar; 1 kontrol noktası tutuyor' }),
      'Günlük bütün: 3 karar; 1 kontrol noktası tutuyor', null],
    ['a shortened log as an alert', async () => ({ intact: false, message: 'Günlük kısaltılmış: kontrol noktası 9 karar diyor, günlükte 7 var' }),
      '', 'Karar günlüğü bozuk.Günlük kısaltılmış: kontrol noktası 9 karar diyor, günlükte 7 var'],
    ['nothing when no checkpoint was picked', async () => ({ cancelled: true }), '', null],
  ])('verifies the log with a checkpoint the user picks and shows %s', async (_, verify, news, alert) => {
    const App = await showHistory({ VerifyDecisionLogWithCheckpoint: vi.fn(verify) });
    await click(screen.getByRole('button', { name: 'Kontrol noktasıyla doğrula' }));
    expect(App.VerifyDecisionLogWithCheckpoint.mock.calls).toEqual([[]]);
    expect(App.VerifyDecisionLog).not.toHaveBeenCalled();
    expect(screen.getByRole('status').textContent).toBe(news);
    expect(screen.queryByRole('alert')?.textContent ?? null).toBe(alert);
  });

  it('says why the log cannot be listed, and lists once it can', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const working = decisionHistoryOf(ENTRIES);
    const App = await showHistory({ DecisionHistory: vi.fn(async () => Promise.reject('Karar günlüğü açılamadı: bozuk dosya')) });
    expect(screen.getByRole('alert').textContent).toBe('Karar geçmişi listelenemedi.Karar günlüğü açılamadı: bozuk dosya');
    expect(shownRows()).toEqual([['Kayıtlı karar yok']]);

    App.DecisionHistory.mockImplementation(working);
    fireEvent.click(screen.getByRole('checkbox', { name: 'Yalnızca bu dosya' }));
    await settle();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(shownRows()).toHaveLength(3);
  });

  it('goes back to the review screen on the same connection, listing again, the focus on its button', async () => {
    const App = await showHistory();
    expect(App.PendingListing).toHaveBeenCalledTimes(1);

    await click(screen.getByRole('button', { name: 'Geri' }));

    expect(screen.getByRole('heading', { level: 1, name: 'Onay Bekleyen Sorgular' })).toBeTruthy();
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Karar Geçmişi' }));
    expect(App.PendingListing).toHaveBeenCalledTimes(2);
    expect(App.PickDatabase).toHaveBeenCalledTimes(1);
  });

  it('lists a log of 1 000 000 entries, drawing only those in view, down to the oldest', async () => {
    const COUNT = 1_000_000;
    // Entry k of the listing, newest first, is the one numbered COUNT - k.
    const rowsOf = vi.fn(async (tag, first, count) =>
      Array.from({ length: Math.max(0, Math.min(count, COUNT - first)) }, (_, k) =>
        logEntry(COUNT - first - k, { timeMs: Date.UTC(2026, 0, 1) + (COUNT - first - k) * 1000 }),
      ),
    );
    await showHistory({ DecisionHistory: vi.fn(async () => ({ tag: 'log-1', count: COUNT })), DecisionHistoryRows: rowsOf });

    const drawn = () => within(historyTable()).getAllByRole('row').slice(1).map((tr) => tr.cells[4].textContent);
    expect(historyTable().getAttribute('aria-rowcount')).toBe(String(COUNT + 1));
    expect(drawn()[0]).toBe(`DüşükSELECT ${COUNT}`);
    expect(drawn().length).toBeLessThan(30);

    const scroller = historyTable().parentElement;
    await act(async () => scrollTo(scroller, ROW_HEIGHTS[0] + MAX_DRAWN_HEIGHT - VIEWPORT_HEIGHT));
    await settle();
    expect(drawn().at(-1)).toBe('DüşükSELECT 1');
    expect(rowsOf.mock.calls.every(([tag, , count]) => tag === 'log-1' && count <= 200)).toBe(true);
  }, 20000);
});

// A time as the table shows it in the test's zone: the day in Turkish
// order, then the time on the 24-hour clock.
function shownTime(ms) {
  const local = new Date(ms + 3 * 3600 * 1000).toISOString();
  const [year, month, day] = local.slice(0, 10).split('-');
  return `${day}.${month}.${year} ${local.slice(11, 19)}`;
}
