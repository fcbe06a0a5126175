import { useLayoutEffect, useRef, useState } from 'react';
import FailureNotice from '../parts/FailureNotice.jsx';
import ConnectedFileName from '../parts/ConnectedFileName.jsx';
import HelpButtons from '../parts/HelpButtons.jsx';
import HistoryFilters from './HistoryFilters.jsx';
import HistoryTable from './HistoryTable.jsx';
import LogEntryFacts from './LogEntryFacts.jsx';
import LogTools from './LogTools.jsx';
import QueryDetailDialog from '../dialogs/QueryDetailDialog.jsx';
import { historyFilter } from './historyFilter.js';
import { SCREEN_CLASSES, SCREEN_HEADER_CLASSES, SIDE_BUTTON_CLASSES } from '../parts/screenLayout.js';
import { DECISION_HISTORY } from '../parts/texts.js';
import { BACK, BACK_TIP, HISTORY_FAILED } from './historyTexts.js';
import { useDebounced } from '../hooks/useDebounced.js';
import { useDecisionHistory } from './useDecisionHistory.js';

// How long the search text must stay unchanged before it is listed by, so
// that typing a word lists once, not once a letter.
export const TEXT_DELAY_MS = 200;

// Every action, any day, any text, the connected file alone.
const FIRST_FILTERS = { action: '', fromDay: '', untilDay: '', text: '', onlyThisFile: true };

// The decision log of the reviewer: its entries as the filters select them,
// their export and the log's verification, and the way back to the review
// screen (`onBack`); the connected file (`connectedFile`, useConnectedFile)
// is named under the heading. An entry opens in the detail dialog
// (`dialog`, useQueryDetail), with what the log records of it, where it can
// only be read. The focus starts on the heading, so that a screen reader
// announces the screen. `help` (useHelp) opens the help.
export default function DecisionHistoryScreen({ dialog, connectedFile, help, onBack }) {
  const [filters, setFilters] = useState(FIRST_FILTERS);
  const text = useDebounced(filters.text, TEXT_DELAY_MS);
  const filterJson = historyFilter({ ...filters, text });
  const history = useDecisionHistory(filterJson);
  const headingRef = useRef(null);
  useLayoutEffect(() => headingRef.current.focus(), []);

  return (
    <main className={SCREEN_CLASSES}>
      <div className={SCREEN_HEADER_CLASSES}>
        <div className="min-w-0">
          <h1 ref={headingRef} tabIndex={-1} className="text-2xl font-bold text-slate-700">
            {DECISION_HISTORY}
          </h1>
          <ConnectedFileName file={connectedFile} />
        </div>
        <div className="flex flex-wrap gap-3">
          <HelpButtons help={help} />
          <button className={SIDE_BUTTON_CLASSES} title={BACK_TIP} onClick={onBack}>
            {BACK}
          </button>
        </div>
      </div>

      {history.failure !== null && <FailureNotice title={HISTORY_FAILED} reason={history.failure} />}

      <HistoryFilters filters={filters} onChange={(change) => setFilters((shown) => ({ ...shown, ...change }))} />
      <LogTools filterJson={filterJson} />

      <div className="bg-white rounded-lg shadow overflow-hidden">
        {/* The entries of another filter start at their top. */}
        <HistoryTable key={history.shownFilter} entries={history.entries} onOpen={dialog.show} />
      </div>

      {dialog.entry?.query ? (
        <QueryDetailDialog
          entry={dialog.entry}
          onClose={dialog.close}
          facts={<LogEntryFacts entry={dialog.entry} />}
        />
      ) : null}
    </main>
  );
}
