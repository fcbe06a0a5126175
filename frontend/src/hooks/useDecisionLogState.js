import { useEffect, useState } from 'react';
import { DecisionLogState } from '../api/bindings.js';

// Why the decision log cannot be written, as the process says it, or null
// while it can (or its state is not known). Asked each time `active` turns
// true, which is when the review screen shows: a log that cannot be opened
// refuses every decision, and the reviewer learns so before making one.
export function useDecisionLogState(active) {
  const [failure, setFailure] = useState(null);
  useEffect(() => {
    if (!active) return undefined;
    let current = true;
    // A process without the operation throws at once rather than rejecting.
    (async () => DecisionLogState())().then(
      (state) => {
        if (current) setFailure(state?.ok === false ? String(state.message) : null);
      },
      (reason) => console.error(reason),
    );
    return () => {
      current = false;
    };
  }, [active]);
  return failure;
}
