import { vi } from 'vitest';
import { listed } from './stubApp.js';

// The connected file of the tests that read the decision log.
export const CONNECTED_FILE = '/srv/kuyruk/queries.db';

// An entry of the decision log as DecisionHistoryRows answers it.
export function logEntry(seq, fields = {}) {
  return {
    seq,
    timeMs: Date.UTC(2026, 2, 1, 12, 0, seq),
    user: 'ayse',
    host: 'inceleme-1',
    action: 'approve',
    batchId: `batch-${seq}`,
    filePath: CONNECTED_FILE,
    fileName: 'queries.db',
    id: String(seq),
    query: `SELECT ${seq}`,
    reason: '',
    hash: String(seq).padStart(64, 'e'),
    risk: 'low',
    findings: [],
    ...fields,
  };
}

// DecisionHistory as the process answers it over `entries`: the filter is
// JSON text; the entries it selects are listed newest first (by sequence
// number) and kept for DecisionHistoryRows. Text that is no filter is
// refused, as the process refuses it.
export function decisionHistoryOf(entries) {
  return vi.fn(async (filterJson) => {
    const { action, fromMs, untilMs, text, onlyThisFile } = JSON.parse(filterJson);
    const selected = entries
      .filter((entry) => action === null || entry.action === action)
      .filter((entry) => fromMs === null || entry.timeMs >= fromMs)
      .filter((entry) => untilMs === null || entry.timeMs < untilMs)
      .filter((entry) => entry.query.includes(text) || entry.reason.includes(text))
      .filter((entry) => !onlyThisFile || entry.filePath === CONNECTED_FILE)
      .sort((a, b) => b.seq - a.seq);
    return listed(selected);
  });
}
