import { useCallback, useState } from 'react';
import { ApproveListing, ApproveListingExceptHigh } from './bindings.js';
import { ALL_LEVELS } from './useReviewLists.js';

// How many rows of the pending listing shown are of high risk: all of them
// when it lists only the high ones, else what its summary counts (none when
// the summary counts no levels, or the listing holds a single other level).
export function highRowsIn(listing, level) {
  if (level === 'high') return listing.count;
  if (level === ALL_LEVELS) return listing.levels?.high ?? 0;
  return 0;
}

// Approve-all on what the reviewer sees: the pending listing shown, named by
// its tag. Without high-risk rows it is the plain confirmation of
// `decisions.approveAll`; with them, `asking` holds the question
// ({tag, count, high}) until `answer(choice)` settles it: 'all' approves
// the whole listing, 'others' its rows that are not high, 'cancel' nothing.
export function useApproveAll(decisions) {
  const [asking, setAsking] = useState(null);
  const { approveAll, decideWhole } = decisions;

  const request = useCallback(
    (listing, level) => {
      if (listing.count === 0) return;
      const high = highRowsIn(listing, level);
      if (high === 0) approveAll(listing);
      else setAsking({ tag: listing.tag, count: listing.count, high });
    },
    [approveAll],
  );

  const answer = useCallback(
    (choice) => {
      setAsking(null);
      if (choice === 'all') decideWhole(() => ApproveListing(asking.tag));
      else if (choice === 'others') decideWhole(() => ApproveListingExceptHigh(asking.tag));
    },
    [asking, decideWhole],
  );

  return { asking, request, answer };
}
