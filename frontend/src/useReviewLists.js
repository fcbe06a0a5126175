import { useEffect, useState } from 'react';
import { ApprovedListing, PendingListing } from './bindings.js';
import { NO_ROWS, createListingRows } from './listingRows.js';
import { createRefreshQueue } from './refreshQueue.js';

export const REFRESH_PERIOD_MS = 5000;

// The pending and the approved listings, kept current while `active`: at
// once, then on every tick, and whenever `requestRefresh` is called. Each
// list is what its table draws: its number of rows, the rows near the view
// as they are read, and where the table reports its view. A failed listing
// or range keeps both lists as they are and is reported in `listingFailure`
// until a listing succeeds again.
export function useReviewLists(active) {
  const [pendingQueries, setPendingQueries] = useState(NO_ROWS);
  const [approvedQueries, setApprovedQueries] = useState(NO_ROWS);
  const [listingFailure, setListingFailure] = useState(null);

  const [queue] = useState(() => {
    const failed = (reason) => {
      console.error(reason);
      setListingFailure(String(reason));
    };
    // Rows that cannot be read belong to a listing the process may have let
    // go by now: list again.
    const shownBy = (setShown) => {
      const list = createListingRows({
        onChange: () => setShown(list.snapshot()),
        onFailure: (reason) => {
          failed(reason);
          refreshQueue.request();
        },
      });
      return list;
    };
    const pending = shownBy(setPendingQueries);
    const approved = shownBy(setApprovedQueries);

    // Pending first, approved only once the pending rows are in; both lists
    // change together, or neither does when a call fails. An unchanged
    // listing is answered with the summary held already and costs no rows.
    const refreshQueue = createRefreshQueue(async () => {
      try {
        const showPending = await pending.prepare(await PendingListing());
        const showApproved = await approved.prepare(await ApprovedListing());
        showPending?.();
        showApproved?.();
        setListingFailure(null);
      } catch (reason) {
        failed(reason);
      }
    });
    return refreshQueue;
  });

  useEffect(() => {
    if (!active) return undefined;
    queue.request();
    const timer = setInterval(queue.tick, REFRESH_PERIOD_MS);
    return () => clearInterval(timer);
  }, [active, queue]);

  return { pendingQueries, approvedQueries, listingFailure, requestRefresh: queue.request };
}
