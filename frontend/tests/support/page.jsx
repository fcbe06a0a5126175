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
