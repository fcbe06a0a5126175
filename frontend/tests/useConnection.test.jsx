import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { LoadDefaultDB, PickDatabase } from '../src/api/bindings.js';
import { useConnection } from '../src/hooks/useConnection.js';
import { settle } from './support/page.jsx';
import { deferred, installApp } from './support/stubApp.js';

const FILE = { path: '/home/ayse/kuyruk.db', name: 'kuyruk.db', folder: '/home/ayse', exists: true };

async function renderConnection() {
  const view = renderHook(() => useConnection());
  await settle();
  return view;
}

async function connectBy(result, connect) {
  await act(() => connect(result.current));
  await settle();
}

describe('useConnection', () => {
  it('offers what the application answers at load, each answer as it comes', async () => {
    const hasDefault = deferred();
    installApp({
      HasDefaultDB: vi.fn(() => hasDefault.promise),
      GetRecentFiles: vi.fn(async () => [FILE]),
      TakeOpenRequest: vi.fn(async () => ({ connected: false, restored: true })),
    });
    const { result } = await renderConnection();
    expect(result.current).toMatchObject({
      status: 'pending',
      hasDefaultDB: false,
      recentFiles: [FILE],
      restored: true,
      connected: false,
    });

    hasDefault.resolve(true);
    await settle();
    expect(result.current).toMatchObject({ status: 'success', error: null, hasDefaultDB: true });
  });

  it('is connected at load when the open request connected a file', async () => {
    installApp({ TakeOpenRequest: vi.fn(async () => ({ connected: true, restored: false })) });
    const { result } = await renderConnection();
    expect(result.current).toMatchObject({ connected: true, restored: false });
  });

  it.each([
    ['connectDefault', 'LoadDefaultDB', [], (c) => c.connectDefault()],
    ['connectPicked', 'PickDatabase', [], (c) => c.connectPicked()],
    ['connectRecent', 'ConnectRecentFile', [FILE.path], (c) => c.connectRecent(FILE.path)],
  ])('%s calls %s with exactly its arguments and connects on true only', async (_, operation, args, connect) => {
    const App = installApp({ [operation]: vi.fn().mockResolvedValueOnce(false).mockResolvedValueOnce(true) });
    const { result } = await renderConnection();

    await connectBy(result, connect);
    expect(result.current).toMatchObject({ status: 'success', connected: false });
    await connectBy(result, connect);
    expect(result.current).toMatchObject({ status: 'success', connected: true });
    expect(App[operation].mock.calls).toEqual([args, args]);
  });

  it('run connects by any connect operation and stays connected whatever answers later', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    installApp({ LoadDefaultDB: vi.fn(async () => true), PickDatabase: vi.fn(async () => Promise.reject('no display')) });
    const { result } = await renderConnection();

    await connectBy(result, (c) => c.run(LoadDefaultDB));
    await connectBy(result, (c) => c.run(PickDatabase));
    expect(result.current).toMatchObject({ status: 'error', error: 'no display', connected: true });
  });

  it.each([
    ['HasDefaultDB', { hasDefaultDB: false, recentFiles: [FILE], restored: true }],
    ['GetRecentFiles', { hasDefaultDB: true, recentFiles: [], restored: true }],
    ['TakeOpenRequest', { hasDefaultDB: true, recentFiles: [FILE], restored: false }],
  ])('reports %s refused at load, and offers the rest', async (refused, offered) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    installApp({
      HasDefaultDB: vi.fn(async () => true),
      GetRecentFiles: vi.fn(async () => [FILE]),
      TakeOpenRequest: vi.fn(async () => ({ connected: false, restored: true })),
      [refused]: vi.fn(async () => Promise.reject('database is locked')),
    });
    const { result } = await renderConnection();

    expect(error).toHaveBeenCalledWith('database is locked');
    expect(result.current).toMatchObject({ status: 'error', error: 'database is locked', connected: false, ...offered });
  });
});
