import { useId, useRef } from 'react';
import {
  APPROVE_ALL,
  APPROVE_ALL_EXCEPT_HIGH,
  APPROVE_ALL_INCLUDING_HIGH,
  CANCEL,
  approveAllRiskyQuestion,
} from './texts.js';
import { useModalFocus } from './useModalFocus.js';

const BUTTON_CLASSES = 'px-4 py-2 rounded text-white';
const DISABLED_CLASSES = 'bg-gray-300 cursor-not-allowed';

// The confirmation of approve-all over a listing that holds high-risk rows:
// `question` is {count, high}. Three answers, given to `onAnswer`: 'all',
// 'others' (all but the high-risk rows; not offered when every row is one)
// and 'cancel', which Escape gives too and where the focus starts.
export default function ApproveAllDialog({ question, onAnswer }) {
  const headingId = useId();
  const questionId = useId();
  const boxRef = useRef(null);
  const cancelRef = useRef(null);
  useModalFocus(boxRef, () => onAnswer('cancel'), cancelRef);
  const othersLeft = question.high < question.count;

  return (
    <div className="fixed inset-0 bg-black bg-opacity-50 flex items-center justify-center p-4 z-50">
      <div
        ref={boxRef}
        role="alertdialog"
        aria-modal="true"
        aria-labelledby={headingId}
        aria-describedby={questionId}
        className="bg-white rounded-lg shadow-xl max-w-2xl w-full flex flex-col"
      >
        <div className="p-4 border-b">
          <h2 id={headingId} className="font-bold text-lg">
            {APPROVE_ALL}
          </h2>
        </div>
        <p id={questionId} className="p-4">
          {approveAllRiskyQuestion(question.count, question.high)}
        </p>
        <div className="p-4 border-t flex gap-3 justify-end">
          <button className={`${BUTTON_CLASSES} bg-red-500 hover:bg-red-600`} onClick={() => onAnswer('all')}>
            {APPROVE_ALL_INCLUDING_HIGH}
          </button>
          <button
            className={`${BUTTON_CLASSES} ${othersLeft ? 'bg-blue-600 hover:bg-blue-700' : DISABLED_CLASSES}`}
            disabled={!othersLeft}
            onClick={() => onAnswer('others')}
          >
            {APPROVE_ALL_EXCEPT_HIGH}
          </button>
          <button
            ref={cancelRef}
            className="px-4 py-2 rounded bg-gray-200 text-gray-700 hover:bg-gray-300"
            onClick={() => onAnswer('cancel')}
          >
            {CANCEL}
          </button>
        </div>
      </div>
    </div>
  );
}
