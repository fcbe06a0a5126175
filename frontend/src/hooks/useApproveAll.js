import { useCallback, useRef, useState } from 'react';
import {
  ApprovalsTotal,
  ApproveListing,
  ApproveListingExceptHigh,
  ApproveListingWithPreview,
  ListingLevels,
} from '../api/bindings.js';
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
// its tag. Without high-risk rows and without a target database (`target`,
// null for none) it is the plain confirmation of `decisions.approveAll`.
// Otherwise `asking` holds the question ({tag, count, high, total}) until
// `answer(choice)` settles it: 'all' approves the whole listing, 'others'
// its rows that are not high, 'cancel' nothing. With a target, the question
// shows at once and the process totals what the approvals would change
// meanwhile: `total` is null until it answers ({made, text}), then what it
// answered, or {failed: true}; without a target it is undefined. The answer
// never waits for the total. A total made carries `shown`, the number the
// process keeps it under; 'all' hands it back, so that the log keeps the
// total with the approvals it was made of.
export function useApproveAll(decisions, target = null) {
  const [asking, setAsking] = useState(null);
  const { approveAll, decideWhole } = decisions;
  // The question a total belongs to: one answered after its question was
  // settled, or for an earlier one, is dropped.
  const shownQuestion = useRef(null);

  const totalFor = useCallback((question) => {
    const fill = (total) => {
      if (shownQuestion.current === question) setAsking((current) => (current === null ? null : { ...current, total }));
    };
    (async () => ApprovalsTotal(question.tag))().then(
      (total) => fill(total ?? { failed: true }),
      (reason) => {
        console.error(reason);
        fill({ failed: true });
      },
    );
  }, []);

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
      if (high === 0 && target === null) {
        approveAll(listing);
        return;
      }
      const question = { tag: listing.tag, count: listing.count, high, total: target === null ? undefined : null };
      shownQuestion.current = question;
      setAsking(question);
      if (target !== null) totalFor(question);
    },
    [approveAll, decideWhole, target, totalFor],
  );

  const answer = useCallback(
    (choice) => {
      shownQuestion.current = null;
      setAsking(null);
      // The total shown goes with an approval of the whole listing it was
      // made of, so that the log keeps what the reviewer saw.
      const shown = asking.total?.shown;
      if (choice === 'all')
        decideWhole(
          () => (Number.isInteger(shown) ? ApproveListingWithPreview(asking.tag, shown) : ApproveListing(asking.tag)),
          true,
          asking.count,
        );
      else if (choice === 'others')
        decideWhole(() => ApproveListingExceptHigh(asking.tag), true, asking.count - asking.high);
    },
    [asking, decideWhole],
  );

  return { asking, request, answer };
}
