import { useId, useRef } from 'react';
import ModalBox from './ModalBox.jsx';
import { APPROVE_ALL_COLOURS, DISABLED_COLOURS, QUIET_COLOURS, REJECT_COLOURS } from '../parts/buttonColours.js';
import {
  APPROVE_ALL,
  APPROVE_ALL_EXCEPT_HIGH,
  APPROVE_ALL_INCLUDING_HIGH,
  APPROVE_THEM,
  CANCEL,
  CANCEL_TIP,
  TOTAL_FAILED,
  TOTAL_PENDING,
  approveAllQuestion,
  approveAllRiskyQuestion,
} from '../parts/texts.js';

const BUTTON_CLASSES = 'px-4 py-2 max-sm:px-3 max-sm:py-1 rounded';

// What the question says of the approvals' total effect on the target: the
// process's text once it has answered.
function totalText(total) {
  if (total === null) return TOTAL_PENDING;
  return typeof total.text === 'string' ? total.text : TOTAL_FAILED;
}

// The confirmation of approve-all: `question` is {count, high, total}. Over
// a listing that holds high-risk rows, three answers, given to `onAnswer`:
// 'all', 'others' (all but the high-risk rows; not offered when every row
// is one) and 'cancel', which Escape gives too and where the focus starts;
// over one without, 'all' and 'cancel'. With a target database, `total`
// (useApproveAll) is said below the question, announced when it fills in;
// `total` undefined says nothing.
export default function ApproveAllDialog({ question, onAnswer }) {
  const questionId = useId();
  const totalId = useId();
  const cancelRef = useRef(null);
  const risky = question.high > 0;
  const othersLeft = question.high < question.count;
  const totalled = question.total !== undefined;

  return (
    <ModalBox
      role="alertdialog"
      heading={APPROVE_ALL}
      describedBy={totalled ? `${questionId} ${totalId}` : questionId}
      onClose={() => onAnswer('cancel')}
      startRef={cancelRef}
      footer={
        <>
          {risky ? (
            <>
              <button className={`${BUTTON_CLASSES} text-white ${REJECT_COLOURS}`} onClick={() => onAnswer('all')}>
                {APPROVE_ALL_INCLUDING_HIGH}
              </button>
              <button
                className={`${BUTTON_CLASSES} text-white ${othersLeft ? APPROVE_ALL_COLOURS : DISABLED_COLOURS}`}
                disabled={!othersLeft}
                onClick={() => onAnswer('others')}
              >
                {APPROVE_ALL_EXCEPT_HIGH}
              </button>
            </>
          ) : (
            <button className={`${BUTTON_CLASSES} text-white ${APPROVE_ALL_COLOURS}`} onClick={() => onAnswer('all')}>
              {APPROVE_THEM}
            </button>
          )}
          <button
            ref={cancelRef}
            className={`${BUTTON_CLASSES} ${QUIET_COLOURS}`}
            title={CANCEL_TIP}
            onClick={() => onAnswer('cancel')}
          >
            {CANCEL}
          </button>
        </>
      }
    >
      <p id={questionId}>
        {risky ? approveAllRiskyQuestion(question.count, question.high) : approveAllQuestion(question.count)}
      </p>
      {totalled && (
        <p id={totalId} className="mt-4 text-gray-700" aria-live="polite" aria-busy={question.total === null}>
          {totalText(question.total)}
        </p>
      )}
    </ModalBox>
  );
}
