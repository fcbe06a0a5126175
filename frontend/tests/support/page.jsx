import { act, fireEvent, render, screen } from '@testing-library/react';
import { vi } from 'vitest';
import ReviewPage from '../../src/ReviewPage.jsx';
import { layOutTables } from './layout.js';

// Lets every promise chain that is ready run to its end and React apply the
// state it set.
export async function settle() {
  await act(async () => {
    for (let i = 0; i < 20; i += 1) await Promise.resolve();
  });
}

// Moves the fake clock on, running the timers due and what they start to
// its end.
export async function advance(ms) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
  await settle();
}

export async function click(element) {
  fireEvent.click(element);
  await settle();
}

// Opens the decision history from the review screen, and waits for its
// script, loaded on first use, to show it: by settling again and again
// rather than by a timer, which a test may have stopped.
export async function openHistory() {
  await click(screen.getByRole('button', { name: 'Karar Geçmişi' }));
  const shown = () => screen.queryByRole('heading', { level: 1, name: 'Karar Geçmişi' }) !== null;
  for (let tries = 0; !shown() && tries < 100; tries += 1) await settle();
  if (!shown()) throw new Error('the decision history did not show');
}

export async function renderPage() {
  layOutTables();
  const view = render(<ReviewPage />);
  await settle();
  return view;
}

// Renders the page and connects through the pick button, so the review screen
// shows and its first refresh has run.
export async function renderReviewScreen(App) {
  App.PickDatabase.mockResolvedValue(true);
  const view = await renderPage();
  await click(screen.getByRole('button', { name: /Farklı Veritabanı Seç/ }));
  return view;
}

// The outer block of the shown screen.
export function shownScreen(container) {
  return container.firstElementChild;
}
