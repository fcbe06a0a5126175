import { useCallback } from 'react';
import { ApproveListing, SetApproval, SetApprovalOfIdBytes } from './bindings.js';
import { approveAllQuestion } from './texts.js';
import { useAppCall } from './useAppCall.js';

// The user's decisions on pending queries, with the state of their calls
// (useAppCall). `run(send)` submits a decision: `send()` makes the call. A
// decision the database refused changed nothing, so the lists stay as they
// are and the reason stays in `error` until a decision is saved; a saved one
// is shown by the refresh it asks for with `onSaved`.
export function useDecisions(onSaved) {
  const { status, error, run } = useAppCall();

  const submit = useCallback(
    (send) =>
      run(async () => {
        await send();
        onSaved();
      }),
    [run, onSaved],
  );

  // A row whose id is bytes a string cannot carry is decided by those bytes.
  const decide = useCallback(
    (entry, approve) => {
      const approved = approve ? 1 : 0;
      return submit(() =>
        entry.idhex === undefined ? SetApproval(entry.id, approved) : SetApprovalOfIdBytes(entry.idhex, approved),
      );
    },
    [submit],
  );

  // Approves exactly `listing`, the pending listing whose number the user
  // confirmed, named by its tag, not whatever is pending in the file by the
  // time the answer comes. Answers undefined when there is nothing to ask
  // about or the user cancels.
  const approveAll = useCallback(
    ({ count, tag }) => {
      if (count === 0) return undefined;
      if (!window.confirm(approveAllQuestion(count))) return undefined;
      return submit(() => ApproveListing(tag));
    },
    [submit],
  );

  return { status, error, run: submit, decide, approveAll };
}
