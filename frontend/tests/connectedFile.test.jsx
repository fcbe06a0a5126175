import { act, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { click, renderReviewScreen } from './support/page.jsx';
import { installApp, tellPage } from './support/stubApp.js';

const FILE = { path: '/srv/kuyruk/queries.db', name: 'queries.db' };
const OTHER = { path: '/home/ayse/başka kuyruk/other.db', name: 'other.db' };

// The connected file as a screen names it: its text, its tooltip and what is
// read out for it.
function named() {
  const note = screen.getByRole('note');
  return [note.textContent, note.getAttribute('title'), note.getAttribute('aria-label')];
}

describe('the connected file', () => {
  it.each([
    ['the review screen', async () => {}],
    ['the history screen', () => click(screen.getByRole('button', { name: 'Karar Geçmişi' }))],
  ])('is named at the head of %s: its name shown, its full path as tooltip and accessible name', async (_, open) => {
    await renderReviewScreen(installApp({ GetConnectedFile: vi.fn(async () => FILE) }));
    await open();
    expect(named()).toEqual(['queries.db', FILE.path, `Bağlı dosya: ${FILE.path}`]);
  });

  it('changes as soon as the process tells of another file, which a late answer does not undo', async () => {
    let answer;
    const App = installApp({ GetConnectedFile: vi.fn(() => new Promise((resolve) => (answer = resolve))) });
    await renderReviewScreen(App);
    expect(screen.queryByRole('note')).toBeNull();

    await act(async () => tellPage('connectedFile', OTHER));
    expect(named()).toEqual(['other.db', OTHER.path, `Bağlı dosya: ${OTHER.path}`]);

    await act(async () => answer(FILE));
    expect(named()[0]).toBe('other.db');
  });
});
