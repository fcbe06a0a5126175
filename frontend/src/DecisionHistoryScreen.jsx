import { useLayoutEffect, useRef, useState } from 'react';
import ConnectedFileName from './ConnectedFileName.jsx';
import FailureNotice from './FailureNotice.jsx';
import HistoryFilters from './HistoryFilters.jsx';
import HistoryTable from './HistoryTable.jsx';
import LogTools from './LogTools.jsx';
import QueryDetailDialog from './QueryDetailDialog.jsx';
import { historyFilter } from './historyFilter.js';
import { BACK, DECISION_HISTORY, HISTORY_FAILED } from './texts.js';
import { useDebounced } from './useDebounced.js';
import { useDecisionHistory } from './useDecisionHistory.js';

// How long the search text must stay unchanged before it is listed by, so
// that typing a word lists once, not once a letter.
export const TEXT_DELAY_MS = 200;

// Every action, any day, any text, the connected file alone.
const FIRST_FILTERS = { action: '', fromDay: '', untilDay: '', text: '', onlyThisFile: true };

// The decision log of the reviewer: its entries as the filters select them,
// their export and the log's verification, and the way back to the review
// screen (`onBack`); the connected file (`connectedFile`, useConnectedFile)
// is named under the heading. An entry opens in the detail dialog (`dialog`,
// useQueryDetail), where it can only be read. The focus starts on the
// heading, so that a screen reader announces the screen.
export default function DecisionHistoryScreen({ dialog, connectedFile, onBack }) {
  const [filters, setFilters] = useState(FIRST_FILTERS);
  const text = useDebounced(filters.text, TEXT_DELAY_MS);
  const filterJson = historyFilter({ ...filters, text });
  const history = useDecisionHistory(filterJson);
  const headingRef = useRef(null);
  useLayoutEffect(() => headingRef.current.focus(), []);

  return (
    <main className="min-h-screen bg-gray-50 p-8 font-sans text-slate-800">
      <div className="flex justify-between items-center mb-6 border-b pb-4">
        <div className="min-w-0">
          <h1 ref={headingRef} tabIndex={-1} className="text-2xl font-bold text-slate-700">
            {DECISION_HISTORY}
          </h1>
          <ConnectedFileName file={connectedFile} />
        </div>
        <button
          className="px-4 py-2 bg-gray-200 text-gray-700 rounded hover:bg-gray-300 transition-colors text-sm"
          onClick={onBack}
        >
          {BACK}
        </button>
      </div>

      {history.failure !== null && <FailureNotice title={HISTORY_FAILED} reason={history.failure} />}

      <HistoryFilters filters={filters} onChange={(change) => setFilters((shown) => ({ ...shown, ...change }))} />
      <LogTools filterJson={filterJson} />

      <div className="bg-white rounded-lg shadow overflow-hidden">
        {/* The entries of another filter start at their top. */}
        <HistoryTable key={history.shownFilter} entries={history.entries} onOpen={dialog.show} />
      </div>

      {dialog.entry?.query ? <QueryDetailDialog entry={dialog.entry} onClose={dialog.close} /> : null}
    </main>
  );
}
