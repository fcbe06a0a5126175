import { useState } from 'react';
import ConnectionScreen from './ConnectionScreen.jsx';
import DecisionHistoryScreen from './DecisionHistoryScreen.jsx';
import ReviewScreen from './ReviewScreen.jsx';
import { FindingTextsContext, useLoadedFindingTexts } from './findingTexts.js';
import { useApproveAll } from './useApproveAll.js';
import { useConnectedFile } from './useConnectedFile.js';
import { useConnection } from './useConnection.js';
import { useDecisionLogState } from './useDecisionLogState.js';
import { useDecisions } from './useDecisions.js';
import { useQueryDetail } from './useQueryDetail.js';
import { useReviewLists } from './useReviewLists.js';
import { useTarget } from './useTarget.js';

// The screens once connected: the review screen, or the decision history,
// opened from it; `back` is the review screen shown again after the history.
const REVIEW = 'review';
const HISTORY = 'history';
const BACK = 'back';

// The page root: shows the connection screen until a database is connected
// during this page load, then the review screen, or the decision history
// opened from it, on the same connection. Its state is in the hooks: the
// connection, the two lists (kept current while the review screen shows),
// the decisions, the state of the decision log, the detail dialog and the
// texts of the findings, which every part of the screen may name.
export default function ReviewPage() {
  const connection = useConnection();
  const [screen, setScreen] = useState(REVIEW);
  const reviewing = connection.connected && screen !== HISTORY;
  const lists = useReviewLists(reviewing);
  const decisions = useDecisions(lists.requestRefresh);
  const approveAll = useApproveAll(decisions);
  const logFailure = useDecisionLogState(reviewing);
  const dialog = useQueryDetail();
  const findingTexts = useLoadedFindingTexts(connection.connected);
  const connectedFile = useConnectedFile(connection.connected);
  const target = useTarget(reviewing);

  if (!connection.connected) return <ConnectionScreen connection={connection} />;
  // A dialog belongs to the screen it was opened on.
  const showScreen = (next) => {
    dialog.close();
    setScreen(next);
  };
  return (
    <FindingTextsContext.Provider value={findingTexts}>
      {screen === HISTORY ? (
        <DecisionHistoryScreen dialog={dialog} connectedFile={connectedFile} onBack={() => showScreen(BACK)} />
      ) : (
        <ReviewScreen
          lists={lists}
          decisions={decisions}
          approveAll={approveAll}
          dialog={dialog}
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
