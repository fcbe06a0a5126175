import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useDecisions } from '../src/hooks/useDecisions.js';
import { settle } from './support/page.jsx';
import { deferred, installApp } from './support/stubApp.js';

const ENTRY = { id: '11', query: 'SELECT 1', approved: 0 };
const BYTES_ENTRY = { id: 'a\ufffdb', idhex: '61ff62', query: 'SELECT 2', approved: 0 };
const LISTING = { tag: 'tag-1', count: 3 };

function renderDecisions() {
  const onSaved = vi.fn();
  const view = renderHook(() => useDecisions(onSaved));
  return { ...view, onSaved };
}

async function decideBy(result, decide) {
  await act(async () => {
    await decide(result.current);
  });
  await settle();
}

describe('useDecisions', () => {
  it.each([
    ['by id', ENTRY, true, 'SetApproval', ['11', 1]],
    ['by id', ENTRY, false, 'SetApproval', ['11', 0]],
    ['by the bytes of its id', BYTES_ENTRY, true, 'SetApprovalOfIdBytes', ['61ff62', 1]],
  ])('decides a row %s (approve %s) and asks for a refresh once it is saved', async (_, entry, approve, call, args) => {
    const answer = deferred();
    const App = installApp({ [call]: vi.fn(() => answer.promise) });
    const { result, onSaved } = renderDecisions();

    act(() => {
      result.current.decide(entry, approve);
    });
    expect(App[call].mock.calls).toEqual([args]);
    expect(result.current.status).toBe('pending');
    expect(onSaved).not.toHaveBeenCalled();

    answer.resolve(null);
    await settle();
    expect(result.current).toMatchObject({ status: 'success', error: null });
    expect(onSaved).toHaveBeenCalledTimes(1);
  });

  // A double click, or a second key press, while the first decision's call
  // is still answering: the decision is sent once.
  it.each([
    ['a row', 'SetApproval', (d) => d.decide(ENTRY, true), (d) => d.decide(ENTRY, false), (d) => d.isSaving(ENTRY)],
    ['the whole listing', 'ApproveListing', (d) => d.approveAll(LISTING), (d) => d.approveAll(LISTING), (d) => d.savingAll],
  ])('sends no second decision on %s while the first is being saved, and takes one once it is refused', async (_, call, first, second, saving) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(true);
    const answer = deferred();
    const App = installApp({ [call]: vi.fn(() => answer.promise) });
    const { result } = renderDecisions();
    expect(saving(result.current)).toBe(false);

    act(() => {
      first(result.current);
      second(result.current);
    });
    act(() => {
      second(result.current);
    });
    expect(App[call]).toHaveBeenCalledTimes(1);
    expect(saving(result.current)).toBe(true);

    answer.reject('database is locked');
    await settle();
    expect(saving(result.current)).toBe(false);
    await decideBy(result, second);
    expect(App[call]).toHaveBeenCalledTimes(2);
    expect(confirm).toHaveBeenCalledTimes(call === 'ApproveListing' ? 2 : 0);
  });

  it.each([
    ['with a reason first', (d) => d.decideWithReason(BYTES_ENTRY, false, 'Yedeksiz'), (d) => d.decide(BYTES_ENTRY, true)],
    ['without a reason first', (d) => d.decide(BYTES_ENTRY, true), (d) => d.decideWithReason(BYTES_ENTRY, false, 'Yedeksiz')],
  ])('takes a decision %s and not the other on the same row while it is saved, and answers true once saved', async (_, first, second) => {
    const answer = deferred();
    const App = installApp({
      SetApprovalOfIdBytes: vi.fn(() => answer.promise),
      SetApprovalOfIdBytesWithReason: vi.fn(() => answer.promise),
    });
    const { result, onSaved } = renderDecisions();

    let saved;
    act(() => {
      saved = first(result.current);
    });
    let skipped;
    act(() => {
      skipped = second(result.current);
    });
    expect(App.SetApprovalOfIdBytes.mock.calls.length + App.SetApprovalOfIdBytesWithReason.mock.calls.length).toBe(1);
    expect(skipped).toBeUndefined();

    answer.resolve(null);
    await act(async () => {
      expect(await saved).toBe(true);
    });
    expect(onSaved).toHaveBeenCalledTimes(1);
  });

  it('answers undefined for a decision with a reason that is refused, keeping the reason of the refusal', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const App = installApp({ SetApprovalWithReason: vi.fn(async () => Promise.reject('Karar günlüğe yazılamadı: disk dolu')) });
    const { result, onSaved } = renderDecisions();

    let saved;
    await act(async () => {
      saved = await result.current.decideWithReason(ENTRY, true, 'Acil');
    });

    expect(App.SetApprovalWithReason.mock.calls).toEqual([['11', 1, 'Acil']]);
    expect(saved).toBeUndefined();
    expect(result.current.error).toBe('Karar günlüğe yazılamadı: disk dolu');
    expect(onSaved).not.toHaveBeenCalled();
  });

  it('decides other rows while one is being saved', async () => {
    const App = installApp({ SetApproval: vi.fn(() => new Promise(() => {})) });
    const { result } = renderDecisions();
    act(() => {
      result.current.decide(ENTRY, true);
      result.current.decide(BYTES_ENTRY, true);
      result.current.decide({ ...ENTRY, id: '12' }, false);
    });
    expect(App.SetApproval.mock.calls).toEqual([['11', 1], ['12', 0]]);
    expect(App.SetApprovalOfIdBytes.mock.calls).toEqual([['61ff62', 1]]);
    expect([ENTRY, BYTES_ENTRY, { ...ENTRY, id: '13' }].map(result.current.isSaving)).toEqual([true, true, false]);
  });

  it('keeps a refused decision as the error and asks for no refresh', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    installApp({ SetApproval: vi.fn(async () => Promise.reject('database is locked')) });
    const { result, onSaved } = renderDecisions();

    await decideBy(result, (d) => d.decide(ENTRY, true));

    expect(result.current).toMatchObject({ status: 'error', error: 'database is locked' });
    expect(onSaved).not.toHaveBeenCalled();
  });

  it.each([
    ['nothing is pending', { tag: 'tag-1', count: 0 }, true, false],
    ['the user cancels', { tag: 'tag-1', count: 3 }, false, true],
  ])('approving all sends nothing when %s', async (_, listing, answer, asked) => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(answer);
    const App = installApp();
    const { result, onSaved } = renderDecisions();

    await decideBy(result, (d) => d.approveAll(listing));

    expect(confirm).toHaveBeenCalledTimes(asked ? 1 : 0);
    expect(App.ApproveListing).not.toHaveBeenCalled();
    expect(result.current.status).toBe('idle');
    expect(onSaved).not.toHaveBeenCalled();
  });

  it('approves all of the confirmed listing by its tag', async () => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(true);
    const App = installApp();
    const { result, onSaved } = renderDecisions();

    await decideBy(result, (d) => d.approveAll({ tag: 'tag-7', count: 3 }));

    expect(confirm).toHaveBeenCalledWith('3 adet bekleyen sorgu onaylanacak. Emin misiniz?');
    expect(App.ApproveListing.mock.calls).toEqual([['tag-7']]);
    expect(result.current.status).toBe('success');
    expect(onSaved).toHaveBeenCalledTimes(1);
  });
});
