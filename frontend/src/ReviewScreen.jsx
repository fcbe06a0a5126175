import ApproveAllDialog from './ApproveAllDialog.jsx';
import ApprovedTable from './ApprovedTable.jsx';
import ConnectedFileName from './ConnectedFileName.jsx';
import DecisionStatus from './DecisionStatus.jsx';
import FailureNotice from './FailureNotice.jsx';
import LevelFilter from './LevelFilter.jsx';
import NarrowedCount from './NarrowedCount.jsx';
import PageRestoredNotice from './PageRestoredNotice.jsx';
import PendingTable from './PendingTable.jsx';
import QueryDetailDialog from './QueryDetailDialog.jsx';
import SearchBox from './SearchBox.jsx';
import TargetBar from './TargetBar.jsx';
import ShapesToggle from './ShapesToggle.jsx';
import { Suspense, lazy, useLayoutEffect, useRef } from 'react';
import { narrowsPending } from './useReviewLists.js';
import {
  APPROVED_HEADING,
  APPROVE_ALL,
  DECISION_FAILED,
  DECISION_HISTORY,
  LEAVE,
  LISTING_FAILED,
  LOG_UNAVAILABLE,
  PENDING_HEADING,
  PICK_TARGET,
} from './texts.js';

const APPROVE_ALL_CLASSES = 'px-4 py-2 rounded shadow text-white font-medium transition-colors';
const APPROVE_ALL_ENABLED = 'bg-blue-600 hover:bg-blue-700';
const APPROVE_ALL_DISABLED = 'bg-gray-300 cursor-not-allowed';
const SIDE_BUTTON_CLASSES = 'px-4 py-2 bg-gray-200 text-gray-700 rounded hover:bg-gray-300 transition-colors text-sm';

// The query shapes come in a script of their own, loaded when first shown.
const ShapesView = lazy(() => import('./ShapesView.jsx'));

// What the pending table's rows start from: a listing of another filter
// starts at its top.
const filterKey = ({ text, level, shape }) => JSON.stringify([text, level, shape?.shape ?? null]);

// The working screen: pending and approved queries, the decisions on them and
// the way back to the connection screen. Its state belongs to the page root's
// hooks: `lists` (useReviewLists), `decisions` (useDecisions), `approveAll`
// (useApproveAll) and `dialog`, the row shown in the detail dialog
// (useQueryDetail); this screen only draws them and reports the user's
// clicks. The search narrows both tables; the level filter, shown once the
// pending listing counts its rows by risk level (its buttons hold their
// place before that, and the last counts stay between two listings), and
// the query shapes,
// shown in place of the pending table, narrow the pending one. A narrowed
// table's count says how many rows it shows of how many. `logFailure` is
// why the decision log cannot be written, or null. The connected file
// (`connectedFile`, useConnectedFile) is named under the heading, and the
// status line under the header says what the last decision did. `target`
// is the connected file's target database (useTarget): the bar under the
// heading links it, and the detail dialog previews queries on it.
// `onShowHistory` opens the decision history; coming back from it
// (`backFromHistory`), the focus returns to the button that opened it.
export default function ReviewScreen({
  lists,
  decisions,
  approveAll,
  dialog,
  restored,
  logFailure,
  connectedFile,
  target,
  onLeave,
  onShowHistory,
  backFromHistory,
}) {
  const { pendingQueries, approvedQueries, listingFailure, pendingLevel, searchText, chosen } = lists;
  const shownFilter = lists.shown;
  const pendingTableShown = !lists.shapesShown || chosen.shape !== null;
  const nothingPending = pendingQueries.count === 0;
  const historyRef = useRef(null);
  useLayoutEffect(() => {
    if (backFromHistory) historyRef.current.focus();
  }, [backFromHistory]);

  // A decision made in the dialog closes it once saved.
  const shown = dialog.entry;
  const decision = dialog.decidable
    ? {
        decide: async (approve, reason) => {
          if ((await decisions.decideWithReason(shown, approve, reason)) === true) dialog.closeOn(shown);
        },
        saving: decisions.isSaving(shown),
        error: decisions.error,
      }
    : null;

  return (
    <main className="min-h-screen bg-gray-50 p-8 font-sans text-slate-800">
      <div className="flex justify-between items-center mb-6 border-b pb-4">
        <div className="min-w-0">
          <h1 className="text-2xl font-bold text-slate-700">{PENDING_HEADING}</h1>
          <ConnectedFileName file={connectedFile} />
        </div>
        <div className="flex gap-3">
          <button className={SIDE_BUTTON_CLASSES} onClick={onLeave}>
            {LEAVE}
          </button>
          <button ref={historyRef} className={SIDE_BUTTON_CLASSES} onClick={onShowHistory}>
            {DECISION_HISTORY}
          </button>
          <button className={SIDE_BUTTON_CLASSES} onClick={target.pick}>
            {PICK_TARGET}
          </button>
          <button
            className={`${APPROVE_ALL_CLASSES} ${nothingPending ? APPROVE_ALL_DISABLED : APPROVE_ALL_ENABLED}`}
            disabled={nothingPending || decisions.savingAll}
            aria-busy={decisions.savingAll || undefined}
            onClick={() => approveAll.request(pendingQueries, pendingLevel)}
          >
            {APPROVE_ALL}
          </button>
        </div>
      </div>

      <TargetBar target={target} buttonClasses={SIDE_BUTTON_CLASSES} />
      {restored && <PageRestoredNotice />}
      {logFailure !== null && <FailureNotice title={LOG_UNAVAILABLE} reason={logFailure} />}
      {decisions.error !== null && <FailureNotice title={DECISION_FAILED} reason={decisions.error} />}
      {listingFailure !== null && <FailureNotice title={LISTING_FAILED} reason={listingFailure} />}
      <DecisionStatus confirmation={decisions.confirmation} onTakeBack={decisions.takeBack} />

      <SearchBox text={searchText} onSearch={lists.search} />
      <div className="flex flex-wrap items-center gap-3 mb-2">
        <LevelFilter
          levels={pendingQueries.levels ?? pendingQueries.lastLevels ?? null}
          chosen={lists.chosenLevel}
          onChoose={lists.chooseLevel}
        />
        <ShapesToggle shown={lists.shapesShown} chosenShape={chosen.shape} onShow={lists.showShapes} />
      </div>
      <NarrowedCount
        name={PENDING_HEADING}
        listing={pendingQueries}
        narrowing={searchText !== '' || narrowsPending(chosen)}
        narrowed={narrowsPending(shownFilter)}
      />

      {lists.shapesShown && (
        <Suspense fallback={null}>
          <ShapesView lists={lists} decisions={decisions} />
        </Suspense>
      )}
      {pendingTableShown && (
        <div className="bg-white rounded-lg shadow mb-8 overflow-hidden">
          <PendingTable
            key={filterKey(shownFilter)}
            queries={pendingQueries}
            onShowDetail={(entry) => dialog.show(entry, true)}
            onDecide={decisions.decide}
            isSaving={decisions.isSaving}
          />
        </div>
      )}

      <h1 className="text-2xl font-bold text-slate-700 mb-6 border-b pb-4">{APPROVED_HEADING}</h1>
      <NarrowedCount
        name={APPROVED_HEADING}
        listing={approvedQueries}
        narrowing={searchText !== '' || chosen.text !== ''}
        narrowed={shownFilter.text !== ''}
      />

      <div className="bg-white rounded-lg shadow overflow-hidden">
        <ApprovedTable queries={approvedQueries} onShowDetail={dialog.show} />
      </div>

      {shown?.query ? <QueryDetailDialog
          entry={shown}
          onClose={dialog.close}
          decision={decision}
          previewing={target.target !== null}
        /> : null}
      {approveAll.asking && <ApproveAllDialog question={approveAll.asking} onAnswer={approveAll.answer} />}
    </main>
  );
}
