import { fireEvent, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { click, renderReviewScreen, settle } from './support/page.jsx';
import { deferred, installApp, listed } from './support/stubApp.js';

const BY_ID = { id: '11', query: 'DELETE FROM logs', approved: 0 };
const BY_BYTES = { id: 'a\ufffdb', idhex: '61ff62', query: 'DELETE FROM users', approved: 0 };

const dialog = () => screen.queryByRole('dialog', { name: 'Sorgu Detayı' });
const reasonField = () => within(dialog()).getByRole('textbox', { name: 'Gerekçe' });
const dialogButton = (name) => within(dialog()).getByRole('button', { name });

async function openPendingDialog(App, entry) {
  await renderReviewScreen(App);
  await click(within(screen.getAllByRole('table')[0]).getByRole('button', { name: entry.query }));
}

const type = async (text) => {
  fireEvent.change(reasonField(), { target: { value: text } });
  await settle();
};

describe('deciding in the detail dialog', () => {
  it.each([
    ['approves by id', BY_ID, 'Onayla', 'SetApprovalWithReason', ['11', 1, 'Bakım penceresinde']],
    ['rejects by id', BY_ID, 'Reddet', 'SetApprovalWithReason', ['11', 0, 'Bakım penceresinde']],
    ['rejects by the bytes of its id', BY_BYTES, 'Reddet', 'SetApprovalOfIdBytesWithReason', ['61ff62', 0, 'Bakım penceresinde']],
  ])('%s with the reason typed, then closes and refreshes the lists', async (_, entry, button, call, args) => {
    const App = installApp({ PendingListing: vi.fn(async () => listed([entry])) });
    await openPendingDialog(App, entry);

    await type('Bakım penceresinde');
    expect(within(dialog()).getByText('18 / 2000 karakter (isteğe bağlı)')).toBeTruthy();
    await click(dialogButton(button));

    expect(App[call].mock.calls).toEqual([args]);
    expect(App.SetApproval).not.toHaveBeenCalled();
    expect(App.SetApprovalOfIdBytes).not.toHaveBeenCalled();
    expect(dialog()).toBeNull();
    expect(App.PendingListing).toHaveBeenCalledTimes(2);
  });

  it('sends an empty reason when none is typed', async () => {
    const App = installApp({ PendingListing: vi.fn(async () => listed([BY_ID])) });
    await openPendingDialog(App, BY_ID);
    await click(dialogButton('Onayla'));
    expect(App.SetApprovalWithReason.mock.calls).toEqual([['11', 1, '']]);
  });

  it('takes at most 2000 characters, and sends no longer reason that a script put in the field', async () => {
    const App = installApp({ PendingListing: vi.fn(async () => listed([BY_ID])) });
    await openPendingDialog(App, BY_ID);
    expect(reasonField().maxLength).toBe(2000);

    await type('x'.repeat(2001));
    expect(reasonField().getAttribute('aria-invalid')).toBe('true');
    expect(within(dialog()).getByText('Gerekçe en çok 2000 karakter olabilir.')).toBeTruthy();
    expect([dialogButton('Onayla').disabled, dialogButton('Reddet').disabled]).toEqual([true, true]);
    await click(dialogButton('Reddet'));
    expect(App.SetApprovalWithReason).not.toHaveBeenCalled();

    await type('x'.repeat(2000));
    expect(reasonField().getAttribute('aria-invalid')).toBeNull();
    await click(dialogButton('Reddet'));
    expect(App.SetApprovalWithReason.mock.calls).toEqual([['11', 0, 'x'.repeat(2000)]]);
  });

  it('stays open with the reason and says why when the decision is refused', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const App = installApp({
      PendingListing: vi.fn(async () => listed([BY_ID])),
      SetApprovalWithReason: vi.fn(async () => Promise.reject('Karar günlüğe yazılamadı: disk dolu')),
    });
    await openPendingDialog(App, BY_ID);

    await type('Gece çalışsın');
    await click(dialogButton('Reddet'));

    const notice = within(dialog()).getByRole('alert');
    expect(notice.textContent).toBe('Karar kaydedilemedi.Karar günlüğe yazılamadı: disk dolu');
    expect(reasonField().value).toBe('Gece çalışsın');
    expect(App.PendingListing).toHaveBeenCalledTimes(1);
  });

  it('sends one decision on a double click, and the row\'s table buttons wait for it too', async () => {
    const answer = deferred();
    const App = installApp({
      PendingListing: vi.fn(async () => listed([BY_ID])),
      SetApprovalWithReason: vi.fn(() => answer.promise),
    });
    await openPendingDialog(App, BY_ID);

    await click(dialogButton('Onayla'));
    await click(dialogButton('Reddet'));
    expect(App.SetApprovalWithReason).toHaveBeenCalledTimes(1);
    expect([dialogButton('Onayla').getAttribute('aria-busy'), dialogButton('Reddet').disabled]).toEqual(['true', true]);
    const rowButtons = within(screen.getAllByRole('table', { hidden: true })[0]).getAllByRole('button', { name: /Onayla|Reddet/, hidden: true });
    expect(rowButtons.map((b) => b.disabled)).toEqual([true, true]);

    answer.resolve(null);
    await settle();
    expect(dialog()).toBeNull();
  });

  it('offers no decision on an approved query', async () => {
    const App = installApp({ ApprovedListing: vi.fn(async () => listed([{ id: '3', query: 'SELECT 3', approved: 1 }])) });
    await renderReviewScreen(App);
    await click(screen.getByRole('button', { name: 'SELECT 3' }));
    expect(within(dialog()).queryByRole('textbox')).toBeNull();
    expect(within(dialog()).queryByRole('button', { name: /Onayla|Reddet/ })).toBeNull();
  });
});
