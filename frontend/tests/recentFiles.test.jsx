import { screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { FILE_GONE, PAGE_RESTORED, RECENT_FILES_HEADING } from '../src/parts/texts.js';
import { click, renderPage } from './support/page.jsx';
import { installApp } from './support/stubApp.js';

const THERE = { path: '/home/ayse/kuyruk.db', name: 'kuyruk.db', folder: '/home/ayse', exists: true };
const GONE = { path: '/mnt/usb/eski.db', name: 'eski.db', folder: '/mnt/usb', exists: false };

const isReviewScreenShown = () => screen.queryByText('Onay Bekleyen Sorgular') !== null;
const recentList = () => screen.getByRole('list');

describe('recent files on the connection screen', () => {
  it('lists each file by name with its folder under it, newest first, under the connection buttons', async () => {
    installApp({ GetRecentFiles: vi.fn(async () => [THERE, GONE]) });
    await renderPage();

    expect(screen.getByRole('heading', { level: 2 }).textContent).toBe(RECENT_FILES_HEADING);
    const entries = within(recentList()).getAllByRole('button');
    expect(entries.map((entry) => [...entry.children].map((line) => line.textContent))).toEqual([
      ['kuyruk.db', '/home/ayse'],
      ['eski.db', `/mnt/usb · ${FILE_GONE}`],
    ]);
    const buttons = screen.getAllByRole('button');
    expect(buttons.indexOf(entries[0])).toBeGreaterThan(buttons.findIndex((b) => /Farklı Veritabanı Seç/.test(b.textContent)));
  });

  it('connects a file with one click and switches to the review screen on true', async () => {
    const App = installApp({
      GetRecentFiles: vi.fn(async () => [THERE]),
      ConnectRecentFile: vi.fn(async () => true),
    });
    await renderPage();
    await click(within(recentList()).getByRole('button'));

    expect(App.ConnectRecentFile.mock.calls).toEqual([[THERE.path]]);
    expect(isReviewScreenShown()).toBe(true);
  });

  it('stays on the connection screen when the connection fails', async () => {
    installApp({ GetRecentFiles: vi.fn(async () => [THERE]), ConnectRecentFile: vi.fn(async () => false) });
    await renderPage();
    await click(within(recentList()).getByRole('button'));
    expect(isReviewScreenShown()).toBe(false);
  });

  it('shows a file that is gone as such, and it cannot be clicked', async () => {
    const App = installApp({ GetRecentFiles: vi.fn(async () => [GONE]) });
    await renderPage();
    const entry = within(recentList()).getByRole('button');
    expect(entry.disabled).toBe(true);
    await click(entry);
    expect(App.ConnectRecentFile).not.toHaveBeenCalled();
  });
});

describe('what the page shows first', () => {
  it.each([
    ['a file the program was asked to open', { connected: true, restored: false }, true, false],
    ['a page restored with its connection', { connected: true, restored: true }, true, true],
    ['a page restored without a connection', { connected: false, restored: true }, false, true],
    ['nothing asked', { connected: false, restored: false }, false, false],
  ])('%s', async (_, answer, reviewing, notice) => {
    const App = installApp({ TakeOpenRequest: vi.fn(async () => answer) });
    await renderPage();

    expect(App.TakeOpenRequest).toHaveBeenCalledTimes(1);
    expect(isReviewScreenShown()).toBe(reviewing);
    expect(screen.queryByText(PAGE_RESTORED) !== null).toBe(notice);
  });
});
