import { useCallback, useEffect, useRef, useState } from 'react';
import {
  ApproveListing,
  SetApproval,
  SetApprovalOfIdBytes,
  SetApprovalOfIdBytesWithPreview,
  SetApprovalOfIdBytesWithReason,
  SetApprovalWithPreview,
  SetApprovalWithReason,
  TakeBack,
} from '../api/bindings.js';
import {
  NOTHING_DECIDED,
  TAKEN_BACK,
  approveAllQuestion,
  approvedCount,
  rejectedCount,
  takeBackRefused,
} from '../parts/texts.js';
import { useAppCall } from '../api/useAppCall.js';

// How long the status line of a single decision offers to take it back.
export const TAKE_BACK_PERIOD_MS = 10000;

// The status line of a decision saved: what it did, as the process counted
// it ({decided[, seq]}), or `expected` rows when the answer does not say;
// `seq` names the decision's entry in the log when it can be taken back.
function confirmationOf(approve, answer, expected) {
  const count = typeof answer?.decided === 'number' ? answer.decided : expected;
  if (count === 0) return { text: NOTHING_DECIDED, seq: null };
  return { text: approve ? approvedCount(count) : rejectedCount(count), seq: answer?.seq ?? null };
}

// Decides entry's row while the preview numbered shownPreview was shown.
const decisionWithPreview = (entry, approved, reason, shownPreview) =>
  entry.idhex === undefined
    ? SetApprovalWithPreview(entry.id, approved, reason, shownPreview)
    : SetApprovalOfIdBytesWithPreview(entry.idhex, approved, reason, shownPreview);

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
//
// `confirmation` is the status line of the last decision saved, {text,
// seq}: what it did, and, for TAKE_BACK_PERIOD_MS after a decision on one
// row, the seq by which `takeBack()` takes it back; null before any.
export function useDecisions(onSaved) {
  const { status, error, run } = useAppCall();
  const [confirmation, setConfirmation] = useState(null);

  // The offer to take a decision back ends after its period.
  useEffect(() => {
    if (confirmation?.seq == null) return undefined;
    const shown = confirmation;
    const timer = setTimeout(
      () => setConfirmation((current) => (current === shown ? { ...shown, seq: null } : current)),
      TAKE_BACK_PERIOD_MS,
    );
    return () => clearTimeout(timer);
  }, [confirmation]);
  // The keys of the decisions being saved: the ref answers at once, even
  // between two clicks of one drawing; the state draws the buttons.
  const savingNow = useRef(new Set());
  const [saving, setSaving] = useState(savingNow.current);

  // Sends `send()` unless the decision known by `key` is being saved;
  // answers true once it is saved, undefined otherwise. `told(answer)` is
  // the status line of the decision saved.
  const submit = useCallback(
    (key, send, told) => {
      if (savingNow.current.has(key)) return undefined;
      const changeSaving = (change) => {
        change(savingNow.current);
        setSaving(new Set(savingNow.current));
      };
      changeSaving((keys) => keys.add(key));
      return run(async () => {
        const answer = await send();
        onSaved();
        setConfirmation(told(answer));
        return true;
      }).finally(() => changeSaving((keys) => keys.delete(key)));
    },
    [run, onSaved],
  );

  // A row whose id is bytes a string cannot carry is decided by those bytes.
  // Made while the row showed the short form of a preview (`shownPreview`,
  // its number, or null when it showed none), the log keeps that preview's
  // summary too.
  const decide = useCallback(
    (entry, approve, shownPreview = null) => {
      const approved = approve ? 1 : 0;
      const send = () => {
        if (shownPreview !== null) return decisionWithPreview(entry, approved, '', shownPreview);
        return entry.idhex === undefined ? SetApproval(entry.id, approved) : SetApprovalOfIdBytes(entry.idhex, approved);
      };
      return submit(rowKey(entry), send, (answer) => confirmationOf(approve, answer, 1));
    },
    [submit],
  );

  // The same with the reviewer's reason, which the log keeps with the
  // decision, and with the number of the preview shown when it was made
  // (`shownPreview`, or null when none was), whose summary the log keeps
  // too. A decision with a reason and one without on the same row are one
  // decision: a second is not sent while the first is being saved.
  const decideWithReason = useCallback(
    (entry, approve, reason, shownPreview = null) => {
      const approved = approve ? 1 : 0;
      const send = () => {
        if (shownPreview !== null) return decisionWithPreview(entry, approved, reason, shownPreview);
        return entry.idhex === undefined
          ? SetApprovalWithReason(entry.id, approved, reason)
          : SetApprovalOfIdBytesWithReason(entry.idhex, approved, reason);
      };
      return submit(rowKey(entry), send, (answer) => confirmationOf(approve, answer, 1));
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
      return submit(
        WHOLE_LISTING,
        () => ApproveListing(tag),
        (answer) => ({ ...confirmationOf(true, answer, count), seq: null }),
      );
    },
    [submit],
  );

  // Decides on a whole listing, or part of it, by `send()`: approving
  // (`approve`) or rejecting `count` rows, as the question the caller has
  // asked itself said. Like approveAll, once at a time. Answers true once
  // it is saved.
  const decideWhole = useCallback(
    (send, approve = true, count = 0) =>
      submit(WHOLE_LISTING, send, (answer) => ({ ...confirmationOf(approve, answer, count), seq: null })),
    [submit],
  );

  // Takes back the single decision the status line offers to: the process
  // puts the row back as it was, or refuses, saying why, and changes
  // nothing. Either is said in the status line.
  const takeBack = useCallback(async () => {
    const seq = confirmation?.seq;
    if (seq == null) return;
    setConfirmation({ ...confirmation, seq: null });
    try {
      await TakeBack(seq);
      setConfirmation({ text: TAKEN_BACK, seq: null });
      onSaved();
    } catch (reason) {
      console.error(reason);
      setConfirmation({ text: takeBackRefused(String(reason)), seq: null });
    }
  }, [confirmation, onSaved]);

  const isSaving = useCallback((entry) => saving.has(rowKey(entry)), [saving]);

  return {
    status,
    error,
    decide,
    decideWithReason,
    approveAll,
    decideWhole,
    isSaving,
    savingAll: saving.has(WHOLE_LISTING),
    confirmation,
    takeBack,
  };
}
