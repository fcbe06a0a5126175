import { useId, useState } from 'react';
import FailureNotice from '../parts/FailureNotice.jsx';
import { APPROVE_COLOURS, REJECT_COLOURS } from '../parts/buttonColours.js';
import {
  APPROVE,
  APPROVE_TIP,
  DECISION_FAILED,
  REASON,
  REASON_LIMIT,
  REASON_TOO_LONG,
  REJECT,
  REJECT_TIP,
  reasonLength,
} from '../parts/texts.js';

const BUTTON_CLASSES = 'px-4 py-2 max-sm:px-3 max-sm:py-1 text-white rounded';

// The decision on a pending query in its detail dialog, with the reviewer's
// reason, in two parts: the reason's field (ReasonField), in the dialog's
// body, and the decision buttons (DecisionButtons), at its foot, which stay
// in view while the body scrolls. `decision` is {decide(approve, reason),
// saving, error}: `saving` is true while a decision on the row is being
// saved, and the buttons wait for it; `error` is why the last decision was
// refused, shown at the buttons once one sent from here was. The reason is
// optional and at most REASON_LIMIT characters: the field takes no more,
// and a longer one (put there by a script) is not sent.
export function useReasonedDecision({ decide, saving, error }) {
  const [reason, setReason] = useState('');
  const [sent, setSent] = useState(false);
  const tooLong = reason.length > REASON_LIMIT;
  const closed = saving || tooLong;
  return {
    reason,
    setReason,
    tooLong,
    failure: sent ? error : null,
    buttonState: { disabled: closed, 'aria-busy': saving || undefined },
    send(approve) {
      if (closed) return;
      setSent(true);
      decide(approve, reason);
    },
  };
}

// The reason's field, with its length as its description.
export function ReasonField({ form }) {
  const fieldId = useId();
  const lengthId = useId();
  return (
    <div className="flex flex-col gap-2">
      <label htmlFor={fieldId} className="font-semibold">
        {REASON}
      </label>
      <textarea
        id={fieldId}
        rows={2}
        maxLength={REASON_LIMIT}
        aria-describedby={lengthId}
        aria-invalid={form.tooLong || undefined}
        className="w-full border border-gray-500 rounded px-3 py-2 text-sm bg-white"
        value={form.reason}
        onChange={(event) => form.setReason(event.target.value)}
      />
      <p id={lengthId} className="text-sm text-gray-600">
        {form.tooLong ? REASON_TOO_LONG : reasonLength(form.reason.length)}
      </p>
    </div>
  );
}

// The two decision buttons, on one line with `children` (the dialog's
// close button), after the failure of the last decision sent.
export function DecisionButtons({ form, children }) {
  return (
    <>
      {form.failure !== null && (
        <div className="w-full">
          <FailureNotice title={DECISION_FAILED} reason={form.failure} />
        </div>
      )}
      <button
        className={`${BUTTON_CLASSES} ${APPROVE_COLOURS}`}
        title={APPROVE_TIP}
        onClick={() => form.send(true)}
        {...form.buttonState}
      >
        {APPROVE}
      </button>
      <button
        className={`${BUTTON_CLASSES} ${REJECT_COLOURS}`}
        title={REJECT_TIP}
        onClick={() => form.send(false)}
        {...form.buttonState}
      >
        {REJECT}
      </button>
      {children}
    </>
  );
}
