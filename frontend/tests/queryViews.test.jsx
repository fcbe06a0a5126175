import { screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { FINDING_TEXTS, assessedRow } from './support/findings.js';
import { click, renderReviewScreen } from './support/page.jsx';
import { installApp, listed } from './support/stubApp.js';

function appWith(pending) {
  return installApp({ PendingListing: vi.fn(async () => listed(pending)), FindingTexts: vi.fn(async () => FINDING_TEXTS) });
}

const detail = () => screen.queryByRole('dialog');
const textBox = () => detail().querySelector('pre');
const pendingCell = () => within(screen.getAllByRole('table')[0]).getAllByRole('row')[1].cells[0];

async function openOn(row) {
  await renderReviewScreen(appWith([row]));
  await click(pendingCell());
  return detail();
}

// Every character that draws nothing, at both ends of its range, and the
// characters just outside the ranges, which draw and stay as they are.
const INVISIBLE = [
  '0000', '00AD', '061C', '180E', '200B', '200F', '202A', '202E', '2060', '2064', '2066', '2069', '206A', '206F',
  'FEFF', 'FFF9', 'FFFB', 'E0000', 'E007F',
];
const VISIBLE = ['\u200A', '\u2010', '\u2029', '\u202F', '\u2065', '\u2070', '\uFFFC', '\u{E0080}', 'ş'];

describe('invisible characters', () => {
  it.each(INVISIBLE)('U+%s is drawn as its mark in the row and in the dialog, and read out', async (hex) => {
    const character = String.fromCodePoint(parseInt(hex, 16));
    const name = `U+${hex}`;
    const query = `SELECT 'a${character}b' FROM t`;
    await renderReviewScreen(appWith([{ id: '1', query, approved: 0 }]));
    const shown = `SELECT 'a⟨${name}⟩b' FROM t`;

    expect(pendingCell().textContent).toBe(shown);
    const mark = within(pendingCell()).getByText(`⟨${name}⟩`);
    expect(mark.className).toBe('bg-red-100 text-red-800 rounded');
    expect(within(pendingCell()).getByRole('button').textContent).toBe(shown);

    await click(pendingCell());
    expect(textBox().textContent).toBe(shown);
    expect(document.body.textContent).not.toContain(character);
  });

  it('leaves visible characters next to the ranges as they are', async () => {
    const query = `SELECT '${VISIBLE.join('')}'`;
    await openOn({ id: '1', query, approved: 0 });
    expect(pendingCell().textContent).toBe(query);
    expect(textBox().textContent).toBe(query);
  });

  it('marks each of several in a row, in order', async () => {
    await openOn({ id: '1', query: '\u202E\u202E x\u200B', approved: 0 });
    expect(textBox().textContent).toBe('⟨U+202E⟩⟨U+202E⟩ x⟨U+200B⟩');
  });
});

// The pieces of the text box that carry a colour, as [classes, text].
const coloured = () => [...textBox().querySelectorAll('span[class]')].map((span) => [span.className, span.textContent]);

describe('the detail dialog', () => {
  it('colours keywords, strings, comments and numbers, and only those', async () => {
    await openOn({ id: '1', query: "SELECT name FROM t WHERE note = 'from -- x' -- where\nAND n > 42", approved: 0 });
    expect(coloured()).toEqual([
      ['text-blue-700', 'SELECT'],
      ['text-blue-700', 'FROM'],
      ['text-blue-700', 'WHERE'],
      ['text-green-700', "'from -- x'"],
      ['text-gray-500 italic', '-- where'],
      ['text-amber-800', '42'],
    ]);
  });

  it('keeps markup in the text as text', async () => {
    const query = `SELECT '<img src=x onerror="alert(1)">' /* <script>alert(2)</script> */`;
    await openOn({ id: '1', query, approved: 0 });
    expect(textBox().textContent).toBe(query);
    expect(detail().querySelector('img, script')).toBeNull();
  });

  it('lists each finding by its title and sentence, under the row\'s level', async () => {
    await openOn(assessedRow('1', 'DELETE FROM t\u200B', 'high', ['delete-without-where', 'hidden-characters']));
    const section = within(detail()).getByRole('region', { name: 'Bulgular' });
    expect(within(section).getByText('Risk düzeyi:').textContent).toBe('Risk düzeyi: Yüksek');
    expect(within(section).getAllByRole('listitem').map((item) => item.textContent)).toEqual([
      'WHERE olmadan DELETE: Tablonun bütün satırlarını siler.',
      'Görünmeyen karakter: Metin, okunduğundan başka biçimde çalışabilir.',
    ]);
  });

  it.each([
    ['a row without findings says there are none', assessedRow('1', 'SELECT a FROM t', 'low'), 'Bulgu yok.'],
    ['a row that carries no level has no findings section', { id: '1', query: 'SELECT a FROM t', approved: 0 }, null],
  ])('%s', async (_, row, text) => {
    await openOn(row);
    const section = within(detail()).queryByRole('region', { name: 'Bulgular' });
    if (text === null) expect(section).toBeNull();
    else expect(within(section).getByText(text)).toBeTruthy();
  });
});

describe('the formatted view', () => {
  const toggle = (name = 'Biçimlendirilmiş göster') => within(detail()).getByRole('button', { name });
  const NOTE = 'Biçimlendirilmiş metin yalnızca bir görünümdür; onaylanan, kayıtlı metnin kendisidir.';

  it('lays the text out on demand, says it is only a view, and turns back to the stored text', async () => {
    const query = 'select a, b from t where x = 1';
    await openOn({ id: '1', query, approved: 0 });
    expect(toggle().getAttribute('aria-pressed')).toBe('false');
    expect(within(detail()).queryByText(NOTE)).toBeNull();

    await click(toggle());
    await within(detail()).findByRole('button', { name: 'Biçimlendirilmiş göster', pressed: true });
    expect(textBox().textContent).toBe('select\n  a,\n  b\nfrom\n  t\nwhere\n  x = 1');
    expect(within(detail()).getByText(NOTE)).toBeTruthy();

    await click(toggle());
    expect(toggle().getAttribute('aria-pressed')).toBe('false');
    expect(textBox().textContent).toBe(query);
    expect(within(detail()).queryByText(NOTE)).toBeNull();
  });

  it.each([
    ['an unterminated string', "SELECT 'abc"],
    ['an unclosed parenthesis', 'SELECT a FROM t WHERE (x'],
  ])('says so and keeps the stored text when the formatter cannot read %s', async (_, query) => {
    await openOn({ id: '1', query, approved: 0 });
    await click(toggle());
    const failed = await within(detail()).findByRole('button', { name: 'Biçimlendirilemedi: metin olduğu gibi gösteriliyor' });

    expect(failed.getAttribute('aria-pressed')).toBe('false');
    expect(failed.getAttribute('aria-disabled')).toBe('true');
    expect(textBox().textContent).toBe(query);
    await click(failed);
    expect(textBox().textContent).toBe(query);
  });
});
