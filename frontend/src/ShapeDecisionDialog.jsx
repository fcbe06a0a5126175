import { useId, useRef } from 'react';
import { withInvisibleMarks } from './InvisibleMarks.jsx';
import {
  APPROVE,
  CANCEL,
  REJECT,
  approveShape,
  approveShapeQuestion,
  rejectShape,
  rejectShapeQuestion,
} from './texts.js';
import { useModalFocus } from './useModalFocus.js';

const CONFIRM_CLASSES = 'px-4 py-2 rounded text-white';
const APPROVE_CLASSES = 'bg-blue-600 hover:bg-blue-700';
const REJECT_CLASSES = 'bg-red-500 hover:bg-red-600';

// The confirmation of a decision on every query of a shape: `question` is
// {approve, count, text}, the decision, how many queries it takes and the
// shape's text, all of which the box names. Two answers, given to
// `onAnswer(confirmed)`: the decision, and Vazgeç, which Escape gives too
// and where the focus starts.
export default function ShapeDecisionDialog({ question, onAnswer }) {
  const headingId = useId();
  const questionId = useId();
  const shapeId = useId();
  const boxRef = useRef(null);
  const cancelRef = useRef(null);
  useModalFocus(boxRef, () => onAnswer(false), cancelRef);
  const { approve, count, text } = question;

  return (
    <div className="fixed inset-0 bg-black bg-opacity-50 flex items-center justify-center p-4 z-50">
      <div
        ref={boxRef}
        role="alertdialog"
        aria-modal="true"
        aria-labelledby={headingId}
        aria-describedby={`${questionId} ${shapeId}`}
        className="bg-white rounded-lg shadow-xl max-w-2xl w-full flex flex-col max-h-[80vh]"
      >
        <div className="p-4 border-b">
          <h2 id={headingId} className="font-bold text-lg">
            {approve ? approveShape(count) : rejectShape(count)}
          </h2>
        </div>
        <div className="p-4 overflow-auto flex-1 space-y-4">
          <p id={questionId}>{approve ? approveShapeQuestion(count) : rejectShapeQuestion(count)}</p>
          <pre id={shapeId} className="whitespace-pre-wrap font-mono text-sm bg-gray-50 rounded p-4">
            {withInvisibleMarks(text)}
          </pre>
        </div>
        <div className="p-4 border-t flex gap-3 justify-end">
          <button
            className={`${CONFIRM_CLASSES} ${approve ? APPROVE_CLASSES : REJECT_CLASSES}`}
            onClick={() => onAnswer(true)}
          >
            {approve ? APPROVE : REJECT}
          </button>
          <button
            ref={cancelRef}
            className="px-4 py-2 rounded bg-gray-200 text-gray-700 hover:bg-gray-300"
            onClick={() => onAnswer(false)}
          >
            {CANCEL}
          </button>
        </div>
      </div>
    </div>
  );
}
