import { useEffect, useState } from 'react';
import { GetApprovedQueries, GetPendingQueries } from './bindings.js';
import { createRefreshQueue } from './refreshQueue.js';

export const REFRESH_PERIOD_MS = 5000;

// One empty list for every answer without rows, so that an unchanged empty
// answer leaves the state as it is and React skips the redraw, as it does
// for an unchanged list, which the runtime answers with the very same value.
const NO_ROWS = [];
const rowsOf = (answer) => (answer && answer.length > 0 ? answer : NO_ROWS);

// The pending and the approved lists, kept current while `active`: at once,
// then on every tick, and whenever `requestRefresh` is called. A failed
// listing keeps both lists as they are and is reported in `listingFailure`
// until a listing succeeds again.
export function useReviewLists(active) {
  const [pendingQueries, setPendingQueries] = useState(NO_ROWS);
  const [approvedQueries, setApprovedQueries] = useState(NO_ROWS);
  const [listingFailure, setListingFailure] = useState(null);

  // Pending first, approved only once the pending answer is in; both lists
  // change together, or neither does when a call fails.
  const [queue] = useState(() =>
    createRefreshQueue(async () => {
      try {
        const pending = await GetPendingQueries();
        const approved = await GetApprovedQueries();
        setPendingQueries(rowsOf(pending));
        setApprovedQueries(rowsOf(approved));
        setListingFailure(null);
      } catch (reason) {
        console.error(reason);
        setListingFailure(String(reason));
      }
    }),
  );

  useEffect(() => {
    if (!active) return undefined;
    queue.request();
    const timer = setInterval(queue.tick, REFRESH_PERIOD_MS);
    return () => clearInterval(timer);
  }, [active, queue]);

  return { pendingQueries, approvedQueries, listingFailure, requestRefresh: queue.request };
}
