import { Suspense, lazy, useState } from 'react';
import ConnectionScreen from './connection/ConnectionScreen.jsx';
import ReviewScreen from './review/ReviewScreen.jsx';
import { FindingTextsContext, useLoadedFindingTexts } from './api/findingTexts.js';
import { useApproveAll } from './hooks/useApproveAll.js';
import { useConnectedFile } from './hooks/useConnectedFile.js';
import { useConnection } from './hooks/useConnection.js';
import { useDecisionLogState } from './hooks/useDecisionLogState.js';
import { useDecisions } from './hooks/useDecisions.js';
import { useHelp } from './hooks/useHelp.js';
import { useQueryDetail } from './hooks/useQueryDetail.js';
import { useReviewLists } from './hooks/useReviewLists.js';
import { useTarget } from './hooks/useTarget.js';

// The screens once connected: the review screen, or the decision history,
// opened from it; `back` is the review screen shown again after the history.
const REVIEW = 'review';
const HISTORY = 'history';
const BACK = 'back';

// The decision history and the help boxes come in scripts of their own,
// loaded when first opened.
const DecisionHistoryScreen = lazy(() => import('./history/DecisionHistoryScreen.jsx'));
const ShortcutsDialog = lazy(() => import('./dialogs/ShortcutsDialog.jsx'));
const AboutDialog = lazy(() => import('./dialogs/AboutDialog.jsx'));

// The page root: shows the connection screen until a database is connected
// during this page load, then the review screen, or the decision history
// opened from it, on the same connection. Its state is in the hooks: the
// connection, the two lists (kept current while the review screen shows),
// the decisions, the state of the decision log, the detail dialog and the
// texts of the findings, which every part of the screen may name; and on
// every screen, the help: the keyboard shortcuts and the program's facts.
export default function ReviewPage() {
  const help = useHelp();
  return (
    <>
      <Screens help={help} />
      <Suspense fallback={null}>
        {help.shown === 'shortcuts' && <ShortcutsDialog onClose={help.close} />}
        {help.shown === 'about' && <AboutDialog onClose={help.close} />}
      </Suspense>
    </>
  );
}

// The screen shown, each offering the help (`help`, useHelp).
function Screens({ help }) {
  const connection = useConnection();
  const [screen, setScreen] = useState(REVIEW);
  const reviewing = connection.connected && screen !== HISTORY;
  const lists = useReviewLists(reviewing);
  const decisions = useDecisions(lists.requestRefresh);
  const target = useTarget(reviewing);
  const approveAll = useApproveAll(decisions, target.target);
  const logFailure = useDecisionLogState(reviewing);
  const dialog = useQueryDetail();
  const findingTexts = useLoadedFindingTexts(connection.connected);
  const connectedFile = useConnectedFile(connection.connected);

  if (!connection.connected) return <ConnectionScreen connection={connection} help={help} />;
  // A dialog belongs to the screen it was opened on.
  const showScreen = (next) => {
    dialog.close();
    setScreen(next);
  };
  return (
    <FindingTextsContext.Provider value={findingTexts}>
      {screen === HISTORY ? (
        <Suspense fallback={null}>
          <DecisionHistoryScreen
            dialog={dialog}
            connectedFile={connectedFile}
            help={help}
            onBack={() => showScreen(BACK)}
          />
        </Suspense>
      ) : (
        <ReviewScreen
          lists={lists}
          decisions={decisions}
          approveAll={approveAll}
          dialog={dialog}
          help={help}
          restored={connection.restored}
          logFailure={logFailure}
          connectedFile={connectedFile}
          target={target}
          onLeave={() => window.location.reload()}
          onShowHistory={() => showScreen(HISTORY)}
          backFromHistory={screen === BACK}
        />
      )}
    </FindingTextsContext.Provider>
  );
}
