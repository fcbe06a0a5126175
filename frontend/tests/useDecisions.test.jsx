import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useDecisions } from '../src/useDecisions.js';
import { settle } from './support/page.jsx';
import { deferred, installApp } from './support/stubApp.js';

const ENTRY = { id: '11', query: 'SELECT 1', approved: 0 };
const BYTES_ENTRY = { id: 'a\ufffdb', idhex: '61ff62', query: 'SELECT 2', approved: 0 };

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
