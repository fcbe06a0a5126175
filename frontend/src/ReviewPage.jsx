import ConnectionScreen from './ConnectionScreen.jsx';
import ReviewScreen from './ReviewScreen.jsx';
import { FindingTextsContext, useLoadedFindingTexts } from './findingTexts.js';
import { useApproveAll } from './useApproveAll.js';
import { useConnection } from './useConnection.js';
import { useDecisions } from './useDecisions.js';
import { useQueryDetail } from './useQueryDetail.js';
import { useReviewLists } from './useReviewLists.js';

// The page root: shows the connection screen until a database is connected
// during this page load, the review screen after. Its state is in the hooks:
// the connection, the two lists, the decisions, the detail dialog and the
// texts of the findings, which every part of the screen may name.
export default function ReviewPage() {
  const connection = useConnection();
  const lists = useReviewLists(connection.connected);
  const decisions = useDecisions(lists.requestRefresh);
  const approveAll = useApproveAll(decisions);
  const dialog = useQueryDetail();
  const findingTexts = useLoadedFindingTexts(connection.connected);

  if (!connection.connected) return <ConnectionScreen connection={connection} />;
  return (
    <FindingTextsContext.Provider value={findingTexts}>
      <ReviewScreen
        lists={lists}
        decisions={decisions}
        approveAll={approveAll}
        dialog={dialog}
        restored={connection.restored}
        onLeave={() => window.location.reload()}
      />
    </FindingTextsContext.Provider>
  );
}
