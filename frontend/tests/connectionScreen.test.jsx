import { render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import ReviewPage from '../src/ReviewPage.jsx';
import { failureNotice } from './support/notices.js';
import { h, outline } from './support/outline.js';
import { advance, click, renderPage, settle, shownScreen } from './support/page.jsx';
import { deferred, installApp } from './support/stubApp.js';

const DEFAULT_BUTTON = h(
  'button',
  { class: 'w-full px-4 py-3 bg-blue-600 text-white rounded font-medium hover:bg-blue-700 transition-colors shadow-sm flex items-center justify-center gap-2' },
  h('span', { 'aria-hidden': 'true' }, '📂'),
  'Varsayılanı Yükle (queries.db)',
);

const PICK_BUTTON = h(
  'button',
  { class: 'w-full px-4 py-3 bg-white border border-gray-500 text-gray-700 rounded font-medium hover:bg-gray-50 transition-colors shadow-sm flex items-center justify-center gap-2' },
  h('span', { 'aria-hidden': 'true' }, '🔍'),
  'Farklı Veritabanı Seç...',
);

const HELP_BUTTON_CLASSES = 'px-4 py-2 max-sm:px-3 max-sm:py-1 rounded transition-colors text-sm bg-gray-200 text-gray-700 hover:bg-gray-300';
const HELP_BUTTONS = [
  h('button', { class: HELP_BUTTON_CLASSES, title: 'Klavye kısayollarını göster (F1)' }, 'Kısayollar'),
  h('button', { class: HELP_BUTTON_CLASSES, title: 'Program, sürümü, lisansı ve dosyalarının yeri' }, 'Hakkında'),
];

function connectionScreen(...buttons) {
  return connectionScreenWithNotices([], ...buttons);
}

function connectionScreenWithNotices(notices, ...buttons) {
  return h(
    'main',
    { class: 'min-h-screen bg-gray-50 flex flex-col items-center justify-center p-4 font-sans text-slate-800' },
    h(
      'div',
      { class: 'bg-white p-8 max-sm:p-4 rounded-lg shadow-lg max-w-md w-full text-center' },
      ...notices,
      h(
        'div',
        { class: 'mb-6' },
        h('h1', { class: 'text-2xl font-bold text-slate-700 mb-2' }, 'Veritabanı Bağlantısı'),
        h('p', { class: 'text-gray-500' }, 'İşlem yapmak için lütfen bir veritabanı seçin.'),
      ),
      h('div', { class: 'space-y-4' }, ...buttons),
    ),
    h('div', { class: 'flex flex-wrap gap-3 mt-4' }, ...HELP_BUTTONS),
  );
}

const defaultButton = () => screen.getByRole('button', { name: /Varsayılanı Yükle/ });
const pickButton = () => screen.getByRole('button', { name: /Farklı Veritabanı Seç/ });
const isReviewScreenShown = () => screen.queryByText('Onay Bekleyen Sorgular') !== null;
const RECENT_FILE = { path: '/home/ayse/kuyruk.db', name: 'kuyruk.db', folder: '/home/ayse', exists: true };
const recentButton = () => screen.getByRole('button', { name: /kuyruk\.db/ });

describe('connection screen', () => {
  it('shows the pick button alone until the default-file answer arrives', async () => {
    const answer = deferred();
    installApp({ HasDefaultDB: vi.fn(() => answer.promise) });
    const { container } = render(<ReviewPage />);
    await settle();

    expect(outline(shownScreen(container))).toEqual(connectionScreen(PICK_BUTTON));

    answer.resolve(true);
    await settle();
    expect(outline(shownScreen(container))).toEqual(connectionScreen(DEFAULT_BUTTON, PICK_BUTTON));
  });

  it.each([
    [true, [DEFAULT_BUTTON, PICK_BUTTON]],
    [false, [PICK_BUTTON]],
  ])('with HasDefaultDB answering %s shows the matching buttons', async (hasDefault, buttons) => {
    installApp({ HasDefaultDB: vi.fn(async () => hasDefault) });
    const { container } = await renderPage();
    expect(outline(shownScreen(container))).toEqual(connectionScreen(...buttons));
  });

  it('asks HasDefaultDB exactly once per load, and never refreshes lists', async () => {
    vi.useFakeTimers();
    const App = installApp({ HasDefaultDB: vi.fn(async () => true) });
    await renderPage();
    await click(pickButton());
    await advance(20000);

    expect(App.HasDefaultDB).toHaveBeenCalledTimes(1);
    expect(App.PendingListing).not.toHaveBeenCalled();
    expect(App.ApprovedListing).not.toHaveBeenCalled();
  });

  it.each([
    ['default', defaultButton, 'LoadDefaultDB'],
    ['pick', pickButton, 'PickDatabase'],
  ])('the %s button switches to the review screen on a true answer', async (_, button, operation) => {
    const App = installApp({ HasDefaultDB: vi.fn(async () => true), [operation]: vi.fn(async () => true) });
    await renderPage();
    await click(button());

    expect(App[operation]).toHaveBeenCalledTimes(1);
    expect(App[operation].mock.calls[0]).toEqual([]);
    expect(isReviewScreenShown()).toBe(true);
  });

  it.each([
    ['default', defaultButton, 'LoadDefaultDB'],
    ['pick', pickButton, 'PickDatabase'],
  ])('the %s button leaves the screen unchanged and usable on a false answer', async (_, button, operation) => {
    const App = installApp({ HasDefaultDB: vi.fn(async () => true), [operation]: vi.fn(async () => false) });
    const { container } = await renderPage();
    await click(button());
    await click(button());

    expect(App[operation]).toHaveBeenCalledTimes(2);
    expect(outline(shownScreen(container))).toEqual(connectionScreen(DEFAULT_BUTTON, PICK_BUTTON));
  });

  it('starts a call for every click while one is pending and switches on the first true answer', async () => {
    const first = deferred();
    const second = deferred();
    const App = installApp({
      HasDefaultDB: vi.fn(async () => true),
      PickDatabase: vi.fn().mockReturnValueOnce(first.promise).mockReturnValueOnce(second.promise),
    });
    await renderPage();
    await click(pickButton());
    await click(pickButton());
    expect(App.PickDatabase).toHaveBeenCalledTimes(2);
    expect(isReviewScreenShown()).toBe(false);

    second.resolve(true);
    await settle();
    expect(isReviewScreenShown()).toBe(true);

    first.resolve(true);
    await settle();
    expect(isReviewScreenShown()).toBe(true);
  });
});

describe('calls the application refuses on the connection screen', () => {
  it('shows a refused connection and why above the heading, with both buttons still usable', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const reason = 'unable to open database file (14)';
    installApp({ HasDefaultDB: vi.fn(async () => true), PickDatabase: vi.fn(async () => Promise.reject(reason)) });
    const { container } = await renderPage();
    await click(pickButton());

    expect(error).toHaveBeenCalledWith(reason);
    expect(outline(shownScreen(container))).toEqual(
      connectionScreenWithNotices([failureNotice('Bağlantı Hatası', reason)], DEFAULT_BUTTON, PICK_BUTTON),
    );
  });

  it.each([
    ['default', defaultButton, 'LoadDefaultDB'],
    ['pick', pickButton, 'PickDatabase'],
    ['recent file', recentButton, 'ConnectRecentFile'],
  ])('after a refused %s connection, the next attempt that answers true connects', async (_, button, operation) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    installApp({
      HasDefaultDB: vi.fn(async () => true),
      GetRecentFiles: vi.fn(async () => [RECENT_FILE]),
      [operation]: vi.fn().mockRejectedValueOnce('database is locked').mockResolvedValue(true),
    });
    await renderPage();

    await click(button());
    expect(outline(screen.getByRole('alert'))).toEqual(failureNotice('Bağlantı Hatası', 'database is locked'));
    expect(isReviewScreenShown()).toBe(false);

    await click(button());
    expect(isReviewScreenShown()).toBe(true);
  });

  it('clears the report when a later attempt is answered', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    installApp({ PickDatabase: vi.fn().mockRejectedValueOnce('database is locked').mockResolvedValue(false) });
    const { container } = await renderPage();
    await click(pickButton());
    expect(screen.getByRole('alert')).toBeTruthy();

    await click(pickButton());
    expect(outline(shownScreen(container))).toEqual(connectionScreen(PICK_BUTTON));
  });

  it.each(['HasDefaultDB', 'GetRecentFiles', 'TakeOpenRequest'])('shows %s refused at load', async (operation) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    installApp({ [operation]: vi.fn(async () => Promise.reject('no such table: Approval')) });
    await renderPage();

    expect(outline(screen.getByRole('alert'))).toEqual(failureNotice('Bağlantı Hatası', 'no such table: Approval'));
    expect(pickButton()).toBeTruthy();
  });
});
