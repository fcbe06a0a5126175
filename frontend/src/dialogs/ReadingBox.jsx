import { useRef } from 'react';
import ModalBox from './ModalBox.jsx';
import { QUIET_COLOURS } from '../parts/buttonColours.js';
import { CLOSE, CLOSE_TIP } from '../parts/texts.js';

// A box that is only read: its heading, its content, and "Kapat", which
// takes the focus when it opens and closes it (onClose).
export default function ReadingBox({ heading, onClose, children }) {
  const closeRef = useRef(null);
  return (
    <ModalBox
      heading={heading}
      onClose={onClose}
      startRef={closeRef}
      footer={
        <button
          ref={closeRef}
          className={`px-4 py-2 max-sm:px-3 max-sm:py-1 rounded ${QUIET_COLOURS}`}
          title={CLOSE_TIP}
          onClick={onClose}
        >
          {CLOSE}
        </button>
      }
    >
      {children}
    </ModalBox>
  );
}
