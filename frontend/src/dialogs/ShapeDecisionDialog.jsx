import { useId, useRef } from 'react';
import { withInvisibleMarks } from '../parts/InvisibleMarks.jsx';
import ModalBox from './ModalBox.jsx';
import { APPROVE_ALL_COLOURS, QUIET_COLOURS, REJECT_COLOURS } from '../parts/buttonColours.js';
import {
  APPROVE,
  CANCEL,
  CANCEL_TIP,
  REJECT,
  approveShape,
  approveShapeQuestion,
  rejectShape,
  rejectShapeQuestion,
} from '../parts/texts.js';

const BUTTON_CLASSES = 'px-4 py-2 max-sm:px-3 max-sm:py-1 rounded';

// The confirmation of a decision on every query of a shape: `question` is
// {approve, count, text}, the decision, how many queries it takes and the
// shape's text, all of which the box names. Two answers, given to
// `onAnswer(confirmed)`: the decision, and Vazgeç, which Escape gives too
// and where the focus starts.
export default function ShapeDecisionDialog({ question, onAnswer }) {
  const questionId = useId();
  const shapeId = useId();
  const cancelRef = useRef(null);
  const { approve, count, text } = question;
  const decision = approve ? approveShape(count) : rejectShape(count);

  return (
    <ModalBox
      role="alertdialog"
      heading={decision}
      describedBy={`${questionId} ${shapeId}`}
      onClose={() => onAnswer(false)}
      startRef={cancelRef}
      footer={
        <>
          <button
            className={`${BUTTON_CLASSES} text-white ${approve ? APPROVE_ALL_COLOURS : REJECT_COLOURS}`}
            title={decision}
            onClick={() => onAnswer(true)}
          >
            {approve ? APPROVE : REJECT}
          </button>
          <button
            ref={cancelRef}
            className={`${BUTTON_CLASSES} ${QUIET_COLOURS}`}
            title={CANCEL_TIP}
            onClick={() => onAnswer(false)}
          >
            {CANCEL}
          </button>
        </>
      }
    >
      <p id={questionId}>{approve ? approveShapeQuestion(count) : rejectShapeQuestion(count)}</p>
      <pre id={shapeId} className="whitespace-pre-wrap font-mono text-sm bg-gray-50 rounded p-4">
        {withInvisibleMarks(text)}
      </pre>
    </ModalBox>
  );
}
