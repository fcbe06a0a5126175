import { screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { h, outline } from './support/outline.js';
import { click, openHistory, renderReviewScreen } from './support/page.jsx';
import { installApp, listed } from './support/stubApp.js';

const CHANGED = {
  id: '7',
  query: 'UPDATE t SET a = 2 WHERE id > 0',
  approved: 1,
  changedAfterApproval: true,
  approvedText: 'UPDATE t SET a = 1 WHERE id = 7',
};
const UNCHANGED = { id: '8', query: 'SELECT 8', approved: 1 };

const approvedTable = () => screen.getAllByRole('table')[1];
const MARK_CLASSES = 'mr-2 px-2 rounded font-sans font-semibold bg-amber-100 text-amber-800';

describe('an approved row changed after its approval', () => {
  it('carries the mark in words on its text\'s line; a row never changed carries none', async () => {
    await renderReviewScreen(installApp({ ApprovedListing: vi.fn(async () => listed([CHANGED, UNCHANGED])) }));

    const [changedRow, unchangedRow] = within(approvedTable()).getAllByRole('row').slice(1);
    const cell = changedRow.cells[0];
    expect(outline(cell.firstChild)).toEqual(h('span', { class: MARK_CLASSES }, 'Onaydan sonra değişti'));
    expect(cell.textContent).toBe(`Onaydan sonra değişti${CHANGED.query}`);
    expect(unchangedRow.cells[0].textContent).toBe('SELECT 8');
    // No vertical padding and the text's own size: the row stays one line high.
    expect(cell.firstChild.className).not.toMatch(/\b(p|py|pt|pb|my|mt|mb)-|text-(lg|xl|base)/);
  });

  it('shows in its dialog what was removed and what was added since, word by word, in words as well as marks', async () => {
    await renderReviewScreen(installApp({ ApprovedListing: vi.fn(async () => listed([CHANGED])) }));
    await click(screen.getByRole('button', { name: CHANGED.query }));

    const box = screen.getByRole('dialog', { name: 'Sorgu Detayı' });
    const change = await within(box).findByRole('region', { name: 'Onaydan sonra değişti: Onaylanan metinden farkı' });
    await within(change).findAllByText((_, element) => element.tagName === 'INS');
    const parts = [...change.querySelector('pre').childNodes].map((node) =>
      node.nodeType === node.TEXT_NODE ? ['same', node.data] : [node.tagName.toLowerCase(), node.textContent],
    );
    expect(parts).toEqual([
      ['same', 'UPDATE t SET a = '],
      ['del', 'Silinen: 1'],
      ['ins', 'Eklenen: 2'],
      ['same', ' WHERE id '],
      ['del', 'Silinen: ='],
      ['ins', 'Eklenen: >'],
      ['same', ' '],
      ['del', 'Silinen: 7'],
      ['ins', 'Eklenen: 0'],
    ]);
    const [removed] = change.querySelectorAll('del');
    const [added] = change.querySelectorAll('ins');
    expect(removed.className).toContain('line-through');
    expect(added.className).toContain('underline');
    expect(outline(removed.firstChild)).toEqual(h('span', { class: 'sr-only' }, 'Silinen: '));
    expect(within(change).getByText('Silinen sözcükler üstü çizili, eklenenler altı çizili gösterilir.')).toBeTruthy();
  });

  it('shows no difference for a row without the mark', async () => {
    await renderReviewScreen(installApp({ ApprovedListing: vi.fn(async () => listed([UNCHANGED])) }));
    await click(screen.getByRole('button', { name: 'SELECT 8' }));
    expect(screen.getByRole('dialog').querySelectorAll('section')).toHaveLength(0);
  });
});

describe('the decision log\'s state on the review screen', () => {
  it('says why decisions cannot be made when the log cannot be opened, and asks again on coming back', async () => {
    const App = installApp({
      DecisionLogState: vi.fn(async () => ({
        ok: false,
        path: '/home/ayse/.local/share/velmarin/decisions.sqlite',
        message: 'Karar günlüğü açılamadı: file is not a database',
      })),
    });
    await renderReviewScreen(App);
    expect(screen.getByRole('alert').textContent).toBe(
      'Kararlar verilemiyor: karar günlüğü kullanılamıyor.Karar günlüğü açılamadı: file is not a database',
    );

    App.DecisionLogState.mockResolvedValue({ ok: true, path: '/home/ayse/.local/share/velmarin/decisions.sqlite' });
    await openHistory();
    await click(screen.getByRole('button', { name: 'Geri' }));
    expect(App.DecisionLogState).toHaveBeenCalledTimes(2);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it.each([
    ['a log that can be written', async () => ({ ok: true, path: '/x/decisions.sqlite' })],
    ['a refused question', async () => Promise.reject('no such operation')],
  ])('says nothing for %s', async (_, state) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await renderReviewScreen(installApp({ DecisionLogState: vi.fn(state) }));
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
