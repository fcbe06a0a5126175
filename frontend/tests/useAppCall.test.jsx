import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useAppCall } from '../src/api/useAppCall.js';
import { settle } from './support/page.jsx';
import { deferred } from './support/stubApp.js';

// Starts `call` through the hook and answers the promise run returned.
function start(result, call) {
  let answer;
  act(() => {
    answer = result.current.run(call);
  });
  return answer;
}

describe('useAppCall', () => {
  it('is idle before a call, pending while it runs, and answers what the call answered', async () => {
    const { result } = renderHook(() => useAppCall());
    expect(result.current).toMatchObject({ status: 'idle', error: null });

    const call = deferred();
    const answer = start(result, () => call.promise);
    expect(result.current).toMatchObject({ status: 'pending', error: null });

    call.resolve(true);
    await settle();
    expect(result.current).toMatchObject({ status: 'success', error: null });
    await expect(answer).resolves.toBe(true);
  });

  it.each([
    ['rejects', () => Promise.reject('database is locked'), 'database is locked'],
    [
      'throws before it answers',
      () => {
        throw new Error('no binding namespace');
      },
      'Error: no binding namespace',
    ],
  ])('reports a call that %s as the error, on the console, and never to the caller', async (_, call, reason) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { result } = renderHook(() => useAppCall());

    const answer = start(result, call);
    await settle();

    await expect(answer).resolves.toBeUndefined();
    expect(result.current.status).toBe('error');
    expect(result.current.error).toBe(reason);
    expect(error).toHaveBeenCalledTimes(1);
  });

  it('keeps the error through later refusals and clears it at the next success', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { result } = renderHook(() => useAppCall());

    start(result, () => Promise.reject('disk I/O error'));
    await settle();
    const pending = deferred();
    start(result, () => pending.promise);
    expect(result.current).toMatchObject({ status: 'pending', error: 'disk I/O error' });
    start(result, () => Promise.reject('disk full'));
    await settle();
    expect(result.current).toMatchObject({ status: 'pending', error: 'disk full' });

    pending.resolve(null);
    await settle();
    expect(result.current).toMatchObject({ status: 'success', error: null });
  });

  it('stays pending until every overlapping call has settled, then shows how the last ended', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { result } = renderHook(() => useAppCall());
    const first = deferred();
    const second = deferred();
    start(result, () => first.promise);
    start(result, () => second.promise);

    second.resolve('second');
    await settle();
    expect(result.current.status).toBe('pending');

    first.reject('refused late');
    await settle();
    expect(result.current).toMatchObject({ status: 'error', error: 'refused late' });
  });
});
