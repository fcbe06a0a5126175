import ConnectionScreen from './ConnectionScreen.jsx';
import ReviewScreen from './ReviewScreen.jsx';
import { useConnection } from './useConnection.js';
import { useDecisions } from './useDecisions.js';
import { useQueryDetail } from './useQueryDetail.js';
import { useReviewLists } from './useReviewLists.js';

// The page root: shows the connection screen until a database is connected
// during this page load, the review screen after. Its state is in the hooks:
// the connection, the two lists, the decisions and the detail dialog.
export default function ReviewPage() {
  const connection = useConnection();
  const lists = useReviewLists(connection.connected);
  const decisions = useDecisions(lists.requestRefresh);
  const dialog = useQueryDetail();

  if (!connection.connected) return <ConnectionScreen connection={connection} />;
  return (
    <ReviewScreen
      lists={lists}
      decisions={decisions}
      dialog={dialog}
      restored={connection.restored}
      onLeave={() => window.location.reload()}
    />
  );
}
