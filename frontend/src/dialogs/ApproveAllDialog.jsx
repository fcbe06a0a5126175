import { useId, useRef } from 'react';
import ModalBox from './ModalBox.jsx';
import { APPROVE_ALL_COLOURS, DISABLED_COLOURS, QUIET_COLOURS, REJECT_COLOURS } from '../parts/buttonColours.js';
import {
  APPROVE_ALL,
  APPROVE_ALL_EXCEPT_HIGH,
  APPROVE_ALL_INCLUDING_HIGH,
  CANCEL,
  CANCEL_TIP,
  approveAllRiskyQuestion,
} from '../parts/texts.js';

const BUTTON_CLASSES = 'px-4 py-2 max-sm:px-3 max-sm:py-1 rounded';

// The confirmation of approve-all over a listing that holds high-risk rows:
// `question` is {count, high}. Three answers, given to `onAnswer`: 'all',
// 'others' (all but the high-risk rows; not offered when every row is one)
// and 'cancel', which Escape gives too and where the focus starts.
export default function ApproveAllDialog({ question, onAnswer }) {
  const questionId = useId();
  const cancelRef = useRef(null);
  const othersLeft = question.high < question.count;

  return (
    <ModalBox
      role="alertdialog"
      heading={APPROVE_ALL}
      describedBy={questionId}
      onClose={() => onAnswer('cancel')}
      startRef={cancelRef}
      footer={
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
      <p id={questionId}>{approveAllRiskyQuestion(question.count, question.high)}</p>
    </ModalBox>
  );
}
