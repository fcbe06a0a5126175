import ApprovedTable from './ApprovedTable.jsx';
import ConnectedFileName from '../parts/ConnectedFileName.jsx';
import DecisionStatus from './DecisionStatus.jsx';
import FailureNotice from '../parts/FailureNotice.jsx';
import HelpButtons from '../parts/HelpButtons.jsx';
import LevelFilter from './LevelFilter.jsx';
import NarrowedCount from './NarrowedCount.jsx';
import PageRestoredNotice from '../parts/PageRestoredNotice.jsx';
import PendingTable from './PendingTable.jsx';
import QueryDetailDialog from '../dialogs/QueryDetailDialog.jsx';
import SearchBox from './SearchBox.jsx';
import TargetBar from './TargetBar.jsx';
import ShapesToggle from '../shapes/ShapesToggle.jsx';
import { Suspense, lazy, useLayoutEffect, useRef } from 'react';
import { APPROVE_ALL_COLOURS, DISABLED_COLOURS } from '../parts/buttonColours.js';
import { SCREEN_CLASSES, SCREEN_HEADER_CLASSES, SIDE_BUTTON_CLASSES } from '../parts/screenLayout.js';
import { narrowsPending } from '../hooks/useReviewLists.js';
import { useShortEffects } from '../hooks/useShortEffects.js';
import { isFindKey, useShortcutKey } from '../hooks/useShortcutKey.js';
import {
  APPROVED_HEADING,
  APPROVE_ALL,
  APPROVE_ALL_TIP,
  QUEUE_BEING_READ,
  DECISION_FAILED,
  DECISION_HISTORY,
  DECISION_HISTORY_TIP,
  LEAVE,
  LEAVE_TIP,
  LISTING_FAILED,
  LOG_UNAVAILABLE,
  PENDING_HEADING,
  PICK_TARGET,
  PICK_TARGET_TIP,
} from '../parts/texts.js';

const APPROVE_ALL_CLASSES = 'px-4 py-2 max-sm:px-3 max-sm:py-1 rounded shadow text-white font-medium transition-colors';

// The query shapes come in a script of their own, loaded when first shown,
// and so does the question before approving all.
const ShapesView = lazy(() => import('../shapes/ShapesView.jsx'));
const ApproveAllDialog = lazy(() => import('../dialogs/ApproveAllDialog.jsx'));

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
// heading links it, the pending table shows each query's effect on it in
// short, and the detail dialog previews queries on it.
// `onShowHistory` opens the decision history; coming back from it
// (`backFromHistory`), the focus returns to the button that opened it.
// Ctrl+F goes to the search; `help` (useHelp) opens the help.
export default function ReviewScreen({
  lists,
  decisions,
  approveAll,
  dialog,
  help,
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
  // Approve-all acts on the whole queue, once it is read.
  const queueRead = pendingQueries.whole !== false;
  const approvable = !nothingPending && queueRead;
  const historyRef = useRef(null);
  const searchRef = useRef(null);
  const effects = useShortEffects(target.target);
  useShortcutKey(isFindKey, () => searchRef.current.focus());
  useLayoutEffect(() => {
    if (backFromHistory) historyRef.current.focus();
  }, [backFromHistory]);

  // A decision made in the dialog closes it once saved.
  const shown = dialog.entry;
  const decision = dialog.decidable
    ? {
        decide: async (approve, reason, shownPreview) => {
          if ((await decisions.decideWithReason(shown, approve, reason, shownPreview)) === true) dialog.closeOn(shown);
        },
        saving: decisions.isSaving(shown),
        error: decisions.error,
      }
    : null;

  return (
    <main className={SCREEN_CLASSES}>
      <div className={SCREEN_HEADER_CLASSES}>
        <div className="min-w-0">
          <h1 className="text-2xl font-bold text-slate-700">{PENDING_HEADING}</h1>
          <ConnectedFileName file={connectedFile} />
        </div>
        <div className="flex flex-wrap gap-3">
          <HelpButtons help={help} />
          <button className={SIDE_BUTTON_CLASSES} title={LEAVE_TIP} onClick={onLeave}>
            {LEAVE}
          </button>
          <button ref={historyRef} className={SIDE_BUTTON_CLASSES} title={DECISION_HISTORY_TIP} onClick={onShowHistory}>
            {DECISION_HISTORY}
          </button>
          <button className={SIDE_BUTTON_CLASSES} title={PICK_TARGET_TIP} onClick={target.pick}>
            {PICK_TARGET}
          </button>
          <button
            className={`${APPROVE_ALL_CLASSES} ${approvable ? APPROVE_ALL_COLOURS : DISABLED_COLOURS}`}
            title={queueRead ? APPROVE_ALL_TIP : QUEUE_BEING_READ}
            disabled={!approvable || decisions.savingAll}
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

      <SearchBox inputRef={searchRef} text={searchText} onSearch={lists.search} />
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
            effects={effects}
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
      {approveAll.asking && (
        <Suspense fallback={null}>
          <ApproveAllDialog question={approveAll.asking} onAnswer={approveAll.answer} />
        </Suspense>
      )}
    </main>
  );
}
