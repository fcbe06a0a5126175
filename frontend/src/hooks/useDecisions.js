import { useCallback, useRef, useState } from 'react';
import {
  ApproveListing,
  SetApproval,
  SetApprovalOfIdBytes,
  SetApprovalOfIdBytesWithReason,
  SetApprovalWithReason,
} from '../api/bindings.js';
import { approveAllQuestion } from '../parts/texts.js';
import { useAppCall } from '../api/useAppCall.js';

// What a decision on a whole listing is known by among the decisions being saved.
const WHOLE_LISTING = 'all';

// What a decision on a row is known by among those being saved: the row's id
// as the call names it.
const rowKey = (entry) => (entry.idhex === undefined ? `id:${entry.id}` : `bytes:${entry.idhex}`);

// The user's decisions on pending queries, with the state of their calls
// (useAppCall). A decision the database refused changed nothing, so the lists
// stay as they are and the reason stays in `error` until a decision is saved;
// a saved one is shown by the refresh it asks for with `onSaved`.
//
// While a decision is being saved, another on the same row, or another
// decision on a whole listing, is not sent (a double click decides once):
// `isSaving(entry)` and `savingAll` say which buttons wait for their answer.
export function useDecisions(onSaved) {
  const { status, error, run } = useAppCall();
  // The keys of the decisions being saved: the ref answers at once, even
  // between two clicks of one drawing; the state draws the buttons.
  const savingNow = useRef(new Set());
  const [saving, setSaving] = useState(savingNow.current);

  // Sends `send()` unless the decision known by `key` is being saved;
  // answers true once it is saved, undefined otherwise.
  const submit = useCallback(
    (key, send) => {
      if (savingNow.current.has(key)) return undefined;
      const changeSaving = (change) => {
        change(savingNow.current);
        setSaving(new Set(savingNow.current));
      };
      changeSaving((keys) => keys.add(key));
      return run(async () => {
        await send();
        onSaved();
        return true;
      }).finally(() => changeSaving((keys) => keys.delete(key)));
    },
    [run, onSaved],
  );

  // A row whose id is bytes a string cannot carry is decided by those bytes.
  const decide = useCallback(
    (entry, approve) => {
      const approved = approve ? 1 : 0;
      return submit(rowKey(entry), () =>
        entry.idhex === undefined ? SetApproval(entry.id, approved) : SetApprovalOfIdBytes(entry.idhex, approved),
      );
    },
    [submit],
  );

  // The same with the reviewer's reason, which the log keeps with the
  // decision. A decision with a reason and one without on the same row are
  // one decision: a second is not sent while the first is being saved.
  const decideWithReason = useCallback(
    (entry, approve, reason) => {
      const approved = approve ? 1 : 0;
      return submit(rowKey(entry), () =>
        entry.idhex === undefined
          ? SetApprovalWithReason(entry.id, approved, reason)
          : SetApprovalOfIdBytesWithReason(entry.idhex, approved, reason),
      );
    },
    [submit],
  );

  // Approves exactly `listing`, the pending listing whose number the user
  // confirmed, named by its tag, not whatever is pending in the file by the
  // time the answer comes. Answers undefined when there is nothing to ask
  // about, the user cancels, or an approval of the whole listing is being
  // saved already.
  const approveAll = useCallback(
    ({ count, tag }) => {
      if (count === 0 || savingNow.current.has(WHOLE_LISTING)) return undefined;
      if (!window.confirm(approveAllQuestion(count))) return undefined;
      return submit(WHOLE_LISTING, () => ApproveListing(tag));
    },
    [submit],
  );

  // Decides on a whole listing, or part of it, by `send()` (approving or
  // rejecting it): like approveAll, once at a time, but for a question the
  // caller has asked itself. Answers true once it is saved.
  const decideWhole = useCallback((send) => submit(WHOLE_LISTING, send), [submit]);

  const isSaving = useCallback((entry) => saving.has(rowKey(entry)), [saving]);

  return { status, error, decide, decideWithReason, approveAll, decideWhole, isSaving, savingAll: saving.has(WHOLE_LISTING) };
}
