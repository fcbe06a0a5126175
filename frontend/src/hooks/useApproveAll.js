import { useCallback, useState } from 'react';
import { ApproveListing, ApproveListingExceptHigh, ListingLevels } from '../api/bindings.js';
import { ALL_LEVELS } from './useReviewLists.js';

// How many rows of the pending listing shown are of high risk: all of them
// when it lists only the high ones, none when it holds a single other level,
// else what its summary counts. A summary answered before the process had
// made the rows' risks counts nothing yet: the counts are then asked for,
// and waited for.
export async function highRowsIn(listing, level) {
  if (level === 'high') return listing.count;
  if (level !== ALL_LEVELS) return 0;
  const levels = listing.levels ?? (await ListingLevels(listing.tag));
  return levels.high;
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
    async (listing, level) => {
      if (listing.count === 0) return;
      let high;
      try {
        high = await highRowsIn(listing, level);
      } catch (reason) {
        // Told like a refused approval: nothing is approved.
        decideWhole(() => Promise.reject(reason));
        return;
      }
      if (high === 0) approveAll(listing);
      else setAsking({ tag: listing.tag, count: listing.count, high });
    },
    [approveAll, decideWhole],
  );

  const answer = useCallback(
    (choice) => {
      setAsking(null);
      if (choice === 'all') decideWhole(() => ApproveListing(asking.tag), true, asking.count);
      else if (choice === 'others')
        decideWhole(() => ApproveListingExceptHigh(asking.tag), true, asking.count - asking.high);
    },
    [asking, decideWhole],
  );

  return { asking, request, answer };
}
