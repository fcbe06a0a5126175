import { useId, useState } from 'react';
import FailureNotice from './FailureNotice.jsx';
import { APPROVE, DECISION_FAILED, REASON, REASON_LIMIT, REASON_TOO_LONG, REJECT, reasonLength } from './texts.js';

const BUTTON_CLASSES = 'px-4 py-2 text-white rounded';

// The decision on a pending query in its detail dialog, with the reviewer's
// reason, at the foot of the dialog, its buttons on one line with
// `children` (the dialog's close button): `onDecide(approve, reason)` sends
// it; `saving` is true while a
// decision on the row is being saved, and the buttons wait for it; `error`
// is why the last decision was refused, shown here once one sent from here
// was. The reason is optional and at most REASON_LIMIT characters: the
// field takes no more, and a longer one (put there by a script) is not sent.
export default function DecisionForm({ onDecide, saving, error, children }) {
  const fieldId = useId();
  const lengthId = useId();
  const [reason, setReason] = useState('');
  const [sent, setSent] = useState(false);
  const tooLong = reason.length > REASON_LIMIT;
  const closed = saving || tooLong;

  function decide(approve) {
    if (closed) return;
    setSent(true);
    onDecide(approve, reason);
  }

  const buttonState = { disabled: closed, 'aria-busy': saving || undefined };
  return (
    <div className="p-4 border-t flex flex-col gap-2">
      {sent && error !== null && <FailureNotice title={DECISION_FAILED} reason={error} />}
      <label htmlFor={fieldId} className="font-semibold">
        {REASON}
      </label>
      <textarea
        id={fieldId}
        rows={2}
        maxLength={REASON_LIMIT}
        aria-describedby={lengthId}
        aria-invalid={tooLong || undefined}
        className="w-full border border-gray-300 rounded px-3 py-2 text-sm"
        value={reason}
        onChange={(event) => setReason(event.target.value)}
      />
      <p id={lengthId} className="text-sm text-gray-600">
        {tooLong ? REASON_TOO_LONG : reasonLength(reason.length)}
      </p>
      <div className="flex gap-2 justify-end">
        <button className={`${BUTTON_CLASSES} bg-green-500 hover:bg-green-600`} onClick={() => decide(true)} {...buttonState}>
          {APPROVE}
        </button>
        <button className={`${BUTTON_CLASSES} bg-red-500 hover:bg-red-600`} onClick={() => decide(false)} {...buttonState}>
          {REJECT}
        </button>
        {children}
      </div>
    </div>
  );
}
