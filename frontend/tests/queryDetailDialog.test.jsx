import { screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { h, outline } from './support/outline.js';
import { advance, click, renderReviewScreen, shownScreen } from './support/page.jsx';
import { installApp, listed } from './support/stubApp.js';

const MULTILINE = 'SELECT id,\n       name\nFROM   users\nWHERE  note = \'<b>x</b> & y\'';

const CLOSE_TIP = 'Bu pencereyi kapat';
const closeButton = () =>
  h('button', { class: 'px-4 py-2 max-sm:px-3 max-sm:py-1 rounded bg-gray-200 text-gray-700 hover:bg-gray-300', title: CLOSE_TIP }, 'Kapat');

// The reason of the decision on a pending row, in the dialog's body: its
// field named by its label and described by its length; the ids are made by
// the page.
function reasonField() {
  const field = document.querySelector('textarea');
  const lengthId = field.getAttribute('aria-describedby');
  return h(
    'div',
    { class: 'flex flex-col gap-2' },
    h('label', { for: field.id, class: 'font-semibold' }, 'Gerekçe'),
    h('textarea', {
      id: field.id,
      rows: '2',
      maxlength: '2000',
      'aria-describedby': lengthId,
      class: 'w-full border border-gray-500 rounded px-3 py-2 text-sm bg-white',
    }),
    h('p', { id: lengthId, class: 'text-sm text-gray-600' }, '0 / 2000 karakter (isteğe bağlı)'),
  );
}

// The decision buttons, at the dialog's foot on the line of the close button.
const decisionButtons = () => [
  h('button', { class: 'px-4 py-2 max-sm:px-3 max-sm:py-1 text-white rounded bg-green-700 hover:bg-green-800', title: 'Bu sorguyu onayla' }, 'Onayla'),
  h('button', { class: 'px-4 py-2 max-sm:px-3 max-sm:py-1 text-white rounded bg-red-700 hover:bg-red-800', title: 'Bu sorguyu reddet: satırı dosyadan sil' }, 'Reddet'),
  closeButton(),
];

// The dialog's heading id is made by the page; the outline takes it from the
// heading, and the dialog must name that heading as its label. The text's
// highlighting is checked on its own below: here the text box stands with
// its text alone. A pending row's dialog offers the decision on it.
function dialog(text, pending = false, headingId = document.querySelector('h2')?.id) {
  return h(
    'div',
    { class: 'fixed inset-0 bg-black bg-opacity-50 flex items-center justify-center p-4 max-sm:p-0 z-50' },
    h(
      'div',
      {
        role: 'dialog',
        'aria-modal': 'true',
        'aria-labelledby': headingId,
        class: 'bg-white rounded-lg shadow-xl max-w-2xl w-full flex flex-col max-h-full',
      },
      h(
        'div',
        { class: 'p-4 max-sm:p-2 border-b flex justify-between items-center gap-2' },
        h('h2', { id: headingId, class: 'font-bold text-lg' }, 'Sorgu Detayı'),
        h('button', { class: 'px-2 text-gray-600 hover:text-gray-700', 'aria-label': 'Kapat', title: CLOSE_TIP }, '✕'),
      ),
      h(
        'div',
        { class: 'p-4 max-sm:p-2 overflow-auto flex-1 min-h-0 space-y-4 bg-gray-50' },
        h(
          'div',
          { class: 'flex flex-wrap gap-3 items-center' },
          h('button', { class: 'px-3 py-1 rounded text-sm bg-gray-200 text-gray-700 hover:bg-gray-300', 'aria-pressed': 'false' }, 'Biçimlendirilmiş göster'),
        ),
        h('pre', { class: 'whitespace-pre-wrap font-mono text-sm min-h-[5lh]' }, text),
        ...(pending ? [reasonField()] : []),
      ),
      h('div', { class: 'p-4 max-sm:p-2 border-t flex flex-wrap gap-3 justify-end' }, ...(pending ? decisionButtons() : [closeButton()])),
    ),
  );
}

// The outline of an element with the text box's content as its text alone.
function outlineWithPlainText(element) {
  const copy = element.cloneNode(true);
  const pre = copy.querySelector('pre');
  pre.replaceChildren(pre.textContent);
  return outline(copy);
}

const queryCell = (tableIndex, text) => within(screen.getAllByRole('table')[tableIndex]).getByText(text);
const shownDialog = (container) => {
  const children = shownScreen(container).children;
  const last = children[children.length - 1];
  return last.tagName === 'DIV' && last.className.startsWith('fixed') ? last : null;
};

async function openOn(App, tableIndex, text) {
  const view = await renderReviewScreen(App);
  await click(queryCell(tableIndex, text));
  return view;
}

function appWith(pending, approved = []) {
  return installApp({
    PendingListing: vi.fn(async () => listed(pending)),
    ApprovedListing: vi.fn(async () => listed(approved)),
  });
}

describe('query detail dialog', () => {
  it.each([
    ['pending', 0],
    ['approved', 1],
  ])('opens on a click on a %s query text, as the last child of the screen, with the full text literally', async (_, tableIndex) => {
    const entry = { id: '1', query: MULTILINE, approved: tableIndex };
    const App = tableIndex === 0 ? appWith([entry]) : appWith(null, [entry]);
    const { container } = await renderReviewScreen(App);
    expect(shownDialog(container)).toBeNull();

    await click(screen.getAllByRole('table')[tableIndex].querySelector('td'));

    expect(outlineWithPlainText(shownDialog(container))).toEqual(dialog(MULTILINE, tableIndex === 0));
    expect(shownDialog(container).querySelector('pre').textContent).toBe(MULTILINE);
    expect(shownDialog(container).querySelector('b')).toBeNull();
  });

  it.each([
    ['✕'],
    ['Kapat'],
  ])('closes with the %s button', async (button) => {
    const { container } = await openOn(appWith([{ id: '1', query: 'SELECT 1', approved: 0 }]), 0, 'SELECT 1');
    await click(within(shownDialog(container)).getByText(button));
    expect(shownDialog(container)).toBeNull();
  });

  it('stays open on a click on the overlay', async () => {
    const { container } = await openOn(appWith([{ id: '1', query: 'SELECT 1', approved: 0 }]), 0, 'SELECT 1');
    const overlay = shownDialog(container);

    await click(overlay);
    await click(overlay.firstElementChild);

    expect(shownDialog(container)).toBe(overlay);
    expect(outlineWithPlainText(overlay)).toEqual(dialog('SELECT 1', true));
  });

  it('keeps its text through refreshes, even after the query has left the lists', async () => {
    vi.useFakeTimers();
    const App = appWith([{ id: '1', query: 'SELECT 1', approved: 0 }]);
    const { container } = await openOn(App, 0, 'SELECT 1');

    App.PendingListing.mockResolvedValue(listed([{ id: '2', query: 'SELECT 2', approved: 0 }]));
    await advance(15000);

    expect(App.PendingListing).toHaveBeenCalledTimes(4);
    expect(queryCell(0, 'SELECT 2')).toBeTruthy();
    expect(outlineWithPlainText(shownDialog(container))).toEqual(dialog('SELECT 1', true));
  });

  it('opens nothing for an empty query text', async () => {
    const { container } = await renderReviewScreen(appWith([{ id: '1', query: '', approved: 0 }]));
    await click(screen.getAllByRole('table')[0].querySelector('td'));
    expect(shownDialog(container)).toBeNull();
  });

  it('leaves the row buttons working after it is closed', async () => {
    const App = appWith([{ id: '5', query: 'SELECT 5', approved: 0 }]);
    const { container } = await openOn(App, 0, 'SELECT 5');
    await click(within(shownDialog(container)).getByText('Kapat'));

    await click(screen.getByRole('button', { name: 'Onayla' }));
    expect(App.SetApproval.mock.calls).toEqual([['5', 1]]);
  });
});
