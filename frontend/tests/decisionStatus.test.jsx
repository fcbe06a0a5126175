import { screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { assessedRow } from './support/findings.js';
import { advance, click, renderReviewScreen, settle } from './support/page.jsx';
import { installApp, listed } from './support/stubApp.js';

const QUEUE = [
  assessedRow('1', 'SELECT 1; DROP TABLE users', 'high', ['several-statements', 'drop']),
  assessedRow('2', 'SELECT 2', 'low'),
];

const statusLine = () => document.querySelector('[aria-live=polite]');
const said = () => statusLine().textContent;
const takeBackButton = () => within(statusLine()).queryByRole('button', { name: 'Geri al' });
const rowButton = (row, name) => within(screen.getAllByRole('table')[0].querySelectorAll('tbody tr')[row]).getByRole('button', { name });

function deciding(overrides = {}) {
  return installApp({
    PendingListing: vi.fn(async () => listed(QUEUE)),
    SetApproval: vi.fn(async (id, approved) => ({ decided: 1, seq: approved ? 41 : 42 })),
    ...overrides,
  });
}

describe('the status line', () => {
  it('is a polite live region, there and empty before any decision', async () => {
    await renderReviewScreen(deciding());
    expect(statusLine().getAttribute('aria-live')).toBe('polite');
    expect(said()).toBe('');
  });

  it.each([
    ['Reddet', '1 sorgu reddedildi', ['1', 0]],
    ['Onayla', '1 sorgu onaylandı', ['1', 1]],
  ])('after "%s" of one row says "%s" and offers to take it back', async (button, words, call) => {
    const App = deciding();
    await renderReviewScreen(App);
    await click(rowButton(0, button));
    expect(App.SetApproval.mock.calls).toEqual([call]);
    expect(said()).toBe(`${words}Geri al`);
    expect(takeBackButton()).toBeTruthy();
  });

  it('counts an approve-all as the process counted it, with nothing to take back', async () => {
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    const App = installApp({
      PendingListing: vi.fn(async () => listed([assessedRow('1', 'SELECT 1', 'low')])),
      ApproveListing: vi.fn(async () => ({ decided: 250 })),
    });
    await renderReviewScreen(App);
    await click(screen.getByRole('button', { name: 'Tümünü Onayla' }));
    expect(said()).toBe('250 sorgu onaylandı');
    expect(takeBackButton()).toBeNull();
  });

  it('says so when the decision found no row to decide', async () => {
    await renderReviewScreen(deciding({ SetApproval: vi.fn(async () => ({ decided: 0 })) }));
    await click(rowButton(0, 'Reddet'));
    expect(said()).toBe('Hiçbir sorgu değişmedi: sorgu artık bekleyenler arasında değil.');
    expect(takeBackButton()).toBeNull();
  });

  it('says nothing of a decision the process refused', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await renderReviewScreen(deciding({ SetApproval: vi.fn(async () => Promise.reject('database is locked')) }));
    await click(rowButton(0, 'Reddet'));
    expect(said()).toBe('');
    expect(screen.getByRole('alert').textContent).toContain('database is locked');
  });

  it('offers "Geri al" for 10 seconds, then keeps saying what was done', async () => {
    vi.useFakeTimers();
    await renderReviewScreen(deciding());
    await click(rowButton(0, 'Reddet'));
    await advance(9900);
    expect(takeBackButton()).toBeTruthy();
    await advance(200);
    expect(takeBackButton()).toBeNull();
    expect(said()).toBe('1 sorgu reddedildi');
  });
});

describe('"Geri al"', () => {
  it('takes the decision back by its seq, says so, and lists again', async () => {
    const App = deciding({ TakeBack: vi.fn(async () => ({ decided: 1 })) });
    await renderReviewScreen(App);
    await click(rowButton(1, 'Reddet'));
    const listings = App.PendingListing.mock.calls.length;

    await click(takeBackButton());

    expect(App.TakeBack.mock.calls).toEqual([[42]]);
    expect(said()).toBe('Karar geri alındı: sorgu yeniden onay bekliyor.');
    expect(App.PendingListing.mock.calls.length).toBeGreaterThan(listings);
  });

  it('says why the process refused it, and is not offered again', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const refusal = 'Sorgu bu karardan sonra veritabanında değişti; hiçbir şey değiştirilmedi.';
    const App = deciding({ TakeBack: vi.fn(async () => Promise.reject(refusal)) });
    await renderReviewScreen(App);
    await click(rowButton(0, 'Onayla'));

    await click(takeBackButton());

    expect(App.TakeBack.mock.calls).toEqual([[41]]);
    expect(said()).toBe(`Geri alınamadı: ${refusal}`);
    expect(takeBackButton()).toBeNull();
  });

  it('is offered for a decision made in the detail dialog, with its reason', async () => {
    const App = deciding({ SetApprovalWithReason: vi.fn(async () => ({ decided: 1, seq: 7 })) });
    await renderReviewScreen(App);
    await click(screen.getByRole('button', { name: 'SELECT 2' }));
    const dialog = screen.getByRole('dialog');
    await click(within(dialog).getByRole('button', { name: 'Reddet' }));
    await settle();
    expect(App.SetApprovalWithReason.mock.calls).toEqual([['2', 0, '']]);
    expect(said()).toBe('1 sorgu reddedildiGeri al');
  });
});
