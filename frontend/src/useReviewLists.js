import { useCallback, useEffect, useRef, useState } from 'react';
import { ApprovedListing, PendingListing, PendingListingOfLevel } from './bindings.js';
import { NO_ROWS, createListingRows } from './listingRows.js';
import { createRefreshQueue } from './refreshQueue.js';

export const REFRESH_PERIOD_MS = 5000;

// The pending listing's level filter when it shows every level.
export const ALL_LEVELS = 'all';

// The pending and the approved listings, kept current while `active`: at
// once, then on every tick, and whenever `requestRefresh` is called. Each
// list is what its table draws: its number of rows, the rows near the view
// as they are read, and where the table reports its view. A failed listing
// or range keeps both lists as they are and is reported in `listingFailure`
// until a listing succeeds again.
//
// The pending list is the whole queue, or with `chooseLevel(level)` only its
// rows of one risk level, listed by the process; `chosenLevel` is the level
// last chosen, `pendingLevel` the one of the pending list shown, which
// catches up with the choice at the next refresh.
export function useReviewLists(active) {
  const [pendingQueries, setPendingQueries] = useState(NO_ROWS);
  const [approvedQueries, setApprovedQueries] = useState(NO_ROWS);
  const [listingFailure, setListingFailure] = useState(null);
  const [chosenLevel, setChosenLevel] = useState(ALL_LEVELS);
  const [pendingLevel, setPendingLevel] = useState(ALL_LEVELS);
  const wantedLevel = useRef(ALL_LEVELS);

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
        const level = wantedLevel.current;
        const pendingSummary = level === ALL_LEVELS ? await PendingListing() : await PendingListingOfLevel(level);
        const showPending = await pending.prepare(pendingSummary);
        const showApproved = await approved.prepare(await ApprovedListing());
        showPending?.();
        showApproved?.();
        setPendingLevel(level);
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

  const chooseLevel = useCallback(
    (level) => {
      wantedLevel.current = level;
      setChosenLevel(level);
      queue.request();
    },
    [queue],
  );

  return {
    pendingQueries,
    approvedQueries,
    listingFailure,
    requestRefresh: queue.request,
    chosenLevel,
    pendingLevel,
    chooseLevel,
  };
}
