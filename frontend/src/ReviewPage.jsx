import { useEffect, useState } from 'react';
import {
  ApproveListing,
  ConnectRecentFile,
  GetRecentFiles,
  HasDefaultDB,
  LoadDefaultDB,
  PickDatabase,
  SetApproval,
  SetApprovalOfIdBytes,
  TakeOpenRequest,
} from './bindings.js';
import ConnectionScreen from './ConnectionScreen.jsx';
import ReviewScreen from './ReviewScreen.jsx';
import { useReviewLists } from './useReviewLists.js';

// The page root: holds all of the page's state and shows the connection screen
// until a database is connected during this page load, the review screen after.
export default function ReviewPage() {
  const [isConnected, setIsConnected] = useState(false);
  const [hasDefaultDB, setHasDefaultDB] = useState(false);
  const [recentFiles, setRecentFiles] = useState([]);
  // Whether this load follows the death of the process that drew the page.
  const [restored, setRestored] = useState(false);
  const [detailQuery, setDetailQuery] = useState(null);
  // The reason the last decision was not saved, until one is saved.
  const [decisionFailure, setDecisionFailure] = useState(null);
  const { pendingQueries, approvedQueries, listingFailure, requestRefresh } = useReviewLists(isConnected);

  // Asked once per page load; a rejection is left to surface on the console.
  // A file the program was asked to open is connected by the answer to
  // TakeOpenRequest, which switches to the review screen as a pick would.
  useEffect(() => {
    HasDefaultDB().then(setHasDefaultDB);
    GetRecentFiles().then(setRecentFiles);
    TakeOpenRequest().then((request) => {
      if (request.restored) setRestored(true);
      if (request.connected) setIsConnected(true);
    });
  }, []);

  async function connectDefault() {
    if ((await LoadDefaultDB()) === true) setIsConnected(true);
  }

  async function connectPicked() {
    if ((await PickDatabase()) === true) setIsConnected(true);
  }

  async function connectRecent(path) {
    if ((await ConnectRecentFile(path)) === true) setIsConnected(true);
  }

  // A decision the database refused changed nothing: the lists stay as they
  // are and the reason is shown. A saved one is shown by the refresh it asks for.
  async function submitDecision(send) {
    try {
      await send();
    } catch (reason) {
      console.error(reason);
      setDecisionFailure(String(reason));
      return;
    }
    setDecisionFailure(null);
    requestRefresh();
  }

  // A row whose id is bytes a string cannot carry is decided by those bytes.
  function decideQuery(entry, approve) {
    const approved = approve ? 1 : 0;
    return submitDecision(() =>
      entry.idhex === undefined ? SetApproval(entry.id, approved) : SetApprovalOfIdBytes(entry.idhex, approved),
    );
  }

  // Approves exactly the listing whose number the user confirmed, named by
  // its tag, not whatever is pending in the file by the time the answer
  // comes.
  function approveAllPending() {
    const { count, tag } = pendingQueries;
    if (count === 0) return undefined;
    if (!window.confirm(`${count} adet bekleyen sorgu onaylanacak. Emin misiniz?`)) return undefined;
    return submitDecision(() => ApproveListing(tag));
  }

  if (!isConnected) {
    return (
      <ConnectionScreen
        hasDefaultDB={hasDefaultDB}
        recentFiles={recentFiles}
        restored={restored}
        onConnectDefault={connectDefault}
        onConnectPicked={connectPicked}
        onConnectRecent={connectRecent}
      />
    );
  }
  return (
    <ReviewScreen
      pendingQueries={pendingQueries}
      approvedQueries={approvedQueries}
      decisionFailure={decisionFailure}
      listingFailure={listingFailure}
      restored={restored}
      detailQuery={detailQuery}
      onShowDetail={setDetailQuery}
      onCloseDetail={() => setDetailQuery(null)}
      onDecide={decideQuery}
      onApproveAll={approveAllPending}
      onLeave={() => window.location.reload()}
    />
  );
}
