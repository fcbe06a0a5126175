import { fireEvent, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { click, openHistory, renderPage, renderReviewScreen, settle } from './support/page.jsx';
import { ABOUT, installApp, listed } from './support/stubApp.js';

const shortcutsBox = () => screen.queryByRole('dialog', { name: 'Klavye Kısayolları' });
const aboutBox = () => screen.queryByRole('dialog', { name: 'Hakkında' });

async function press(key, options = {}) {
  fireEvent.keyDown(document.activeElement ?? document.body, { key, ...options });
  await settle();
}

function reviewApp() {
  return installApp({ PendingListing: vi.fn(async () => listed([{ id: '1', query: 'SELECT 1', approved: 0 }])) });
}

describe('the keyboard shortcuts', () => {
  it('Ctrl+F brings the focus to the search over the queries, and takes the key from the web view', async () => {
    await renderReviewScreen(reviewApp());
    const key = new KeyboardEvent('keydown', { key: 'f', ctrlKey: true, bubbles: true, cancelable: true });
    document.body.dispatchEvent(key);
    await settle();
    expect(document.activeElement).toBe(screen.getByRole('searchbox', { name: 'Sorgularda ara' }));
    expect(key.defaultPrevented).toBe(true);
  });

  it.each([
    ['F1', {}],
    ['?', { ctrlKey: true, shiftKey: true }],
  ])('%s opens the list of every shortcut, which Escape closes', async (key, modifiers) => {
    await renderReviewScreen(reviewApp());
    await press(key, modifiers);
    const box = shortcutsBox();
    expect(box).not.toBeNull();
    const listed = within(box)
      .getAllByRole('row')
      .slice(1)
      .map((row) => row.cells[0].textContent);
    for (const keys of ['F1, Ctrl+?', 'Ctrl+F', 'Ctrl+Q', 'Ctrl++', 'Ctrl+-', 'Ctrl+0', 'Ctrl + fare tekerleği', 'Escape'])
      expect(listed).toContain(keys);
    expect(document.activeElement).toBe(within(box).getByRole('button', { name: 'Kapat' }));

    await press('Escape');
    expect(shortcutsBox()).toBeNull();
  });

  it.each([
    ['the connection screen', () => installApp() && renderPage()],
    ['the history', async () => {
      await renderReviewScreen(reviewApp());
      await openHistory();
    }],
  ])('opens from %s too, by its button and by F1', async (_, show) => {
    await show();
    await click(screen.getByRole('button', { name: 'Kısayollar' }));
    expect(shortcutsBox()).not.toBeNull();
    await click(within(shortcutsBox()).getByRole('button', { name: 'Kapat' }));
    expect(shortcutsBox()).toBeNull();
    await press('F1');
    expect(shortcutsBox()).not.toBeNull();
  });

  it('leaves the keys to a dialog that is open: Ctrl+F keeps the focus in it and F1 opens nothing over it', async () => {
    await renderReviewScreen(reviewApp());
    await click(within(screen.getAllByRole('table')[0]).getByRole('button', { name: 'SELECT 1' }));
    const detail = screen.getByRole('dialog', { name: 'Sorgu Detayı' });
    await press('f', { ctrlKey: true });
    expect(detail.contains(document.activeElement)).toBe(true);
    await press('F1');
    expect(shortcutsBox()).toBeNull();
  });
});

describe('the About box', () => {
  it('names the program, its version and licence, and where its files are, as the process tells them', async () => {
    const App = await renderReviewScreen(reviewApp()).then(() => window.velmarin.main.App);
    await click(screen.getByRole('button', { name: 'Hakkında' }));
    await screen.findByText(ABOUT.decisionLog);
    const facts = [...aboutBox().querySelectorAll('dt')].map((dt) => [dt.textContent, dt.nextElementSibling.textContent]);
    expect(facts).toEqual([
      ['Program', ABOUT.name],
      ['Sürüm', ABOUT.version],
      ['Lisans', ABOUT.licence],
      ['Karar günlüğü', ABOUT.decisionLog],
      ['Ayarlar', ABOUT.settingsFolder],
      ['Son açılan dosyaların listesi', ABOUT.recentFilesFolder],
    ]);
    expect(App.AboutProgram).toHaveBeenCalledTimes(1);
    await click(within(aboutBox()).getByRole('button', { name: 'Kapat' }));
    expect(aboutBox()).toBeNull();
  });

  it('says why when the process cannot tell', async () => {
    installApp({ AboutProgram: vi.fn(async () => Promise.reject('okunamadı')) });
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await renderPage();
    await click(screen.getByRole('button', { name: 'Hakkında' }));
    await screen.findByRole('alert');
    expect(within(aboutBox()).getByRole('alert').textContent).toBe('Program bilgileri okunamadı.okunamadı');
  });
});

// Buttons that hold a short word or a picture only say what they do when
// pointed at.
describe('tooltips', () => {
  it('every short button of the review screen and its dialog says what it does', async () => {
    await renderReviewScreen(reviewApp());
    await click(within(screen.getAllByRole('table')[0]).getByRole('button', { name: 'SELECT 1' }));
    const short = screen
      .getAllByRole('button', { hidden: true })
      .filter((button) => button.textContent.trim().length <= 'Tümünü Onayla'.length && button.getAttribute('role') !== 'button');
    expect(short.map((button) => button.textContent.trim())).toEqual(
      expect.arrayContaining(['Kısayollar', 'Hakkında', 'Karar Geçmişi', 'Tümünü Onayla', 'Onayla', 'Reddet', 'Kapat', '✕']),
    );
    expect(short.filter((button) => !button.title).map((button) => button.textContent)).toEqual([]);
  });
});
