import { useId, useRef } from 'react';
import { useModalFocus } from '../hooks/useModalFocus.js';

// Every part of the box keeps its padding small in a narrow view (a small
// window, or a large zoom), so that the body keeps room for its text.
const OVERLAY_CLASSES = 'fixed inset-0 bg-black bg-opacity-50 flex items-center justify-center p-4 max-sm:p-0 z-50';
const BOX_CLASSES = 'bg-white rounded-lg shadow-xl max-w-2xl w-full flex flex-col max-h-full';
const HEAD_CLASSES = 'p-4 max-sm:p-2 border-b flex justify-between items-center gap-2';
const BODY_CLASSES = 'p-4 max-sm:p-2 overflow-auto flex-1 min-h-0 space-y-4';
const FOOT_CLASSES = 'p-4 max-sm:p-2 border-t flex flex-wrap gap-3 justify-end';

// A modal box above the screen, whatever it holds: the heading, a body and
// a foot (`footer`, its buttons). The box is never larger than the window:
// its body scrolls, and the heading and the foot stay in view above and
// below it. `role` is 'dialog' or 'alertdialog' (a question that must be
// answered); `describedBy` names the elements that say what it asks.
// `headerEnd` goes at the heading's end (a close button); `bodyClasses`
// add to the body's. The focus stays in the box while it is open and
// starts on `startRef`'s control, or the box's first one; Escape calls
// `onClose` (useModalFocus). The overlay swallows clicks.
export default function ModalBox({
  role = 'dialog',
  heading,
  headerEnd = null,
  describedBy,
  onClose,
  startRef,
  footer,
  bodyClasses = '',
  children,
}) {
  const headingId = useId();
  const boxRef = useRef(null);
  useModalFocus(boxRef, onClose, startRef);
  return (
    <div className={OVERLAY_CLASSES}>
      <div
        ref={boxRef}
        role={role}
        aria-modal="true"
        aria-labelledby={headingId}
        aria-describedby={describedBy}
        className={BOX_CLASSES}
      >
        <div className={HEAD_CLASSES}>
          <h2 id={headingId} className="font-bold text-lg">
            {heading}
          </h2>
          {headerEnd}
        </div>
        <div className={`${BODY_CLASSES} ${bodyClasses}`.trim()}>{children}</div>
        <div className={FOOT_CLASSES}>{footer}</div>
      </div>
    </div>
  );
}
