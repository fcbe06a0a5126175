import { useId, useLayoutEffect, useRef } from 'react';
import { CLOSE, DETAIL_HEADING } from './texts.js';

const FOCUSABLE = 'button, [tabindex]:not([tabindex="-1"])';

// A query's full text in a modal box above the review screen. Its two
// buttons and Escape close it; the overlay swallows clicks. While it is open
// the focus stays in the box: it moves there on opening, Tab and Shift+Tab
// go round the box's controls, and on closing the focus goes back to the
// control that opened it.
export default function QueryDetailDialog({ query, onClose }) {
  const headingId = useId();
  const boxRef = useRef(null);

  // Keys are taken on the whole document: a click on the overlay leaves the
  // focus on the page's body, and Escape and Tab must still work then.
  const close = useRef(onClose);
  close.current = onClose;
  useLayoutEffect(() => {
    const opener = document.activeElement;
    const box = boxRef.current;
    box.querySelector(FOCUSABLE)?.focus();
    function onKeyDown(event) {
      if (event.key === 'Escape') {
        event.preventDefault();
        close.current();
      } else if (event.key === 'Tab') {
        const controls = [...box.querySelectorAll(FOCUSABLE)];
        const [first, last] = event.shiftKey ? [controls.at(-1), controls[0]] : [controls[0], controls.at(-1)];
        if (document.activeElement === last || !box.contains(document.activeElement)) {
          event.preventDefault();
          first.focus();
        }
      }
    }
    document.addEventListener('keydown', onKeyDown);
    return () => {
      document.removeEventListener('keydown', onKeyDown);
      if (opener instanceof HTMLElement && opener.isConnected) opener.focus();
    };
  }, []);

  return (
    <div className="fixed inset-0 bg-black bg-opacity-50 flex items-center justify-center p-4 z-50">
      <div
        ref={boxRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={headingId}
        className="bg-white rounded-lg shadow-xl max-w-2xl w-full flex flex-col max-h-[80vh]"
      >
        <div className="p-4 border-b flex justify-between items-center">
          <h2 id={headingId} className="font-bold text-lg">
            {DETAIL_HEADING}
          </h2>
          <button className="text-gray-500 hover:text-gray-700" aria-label={CLOSE} onClick={onClose}>
            ✕
          </button>
        </div>
        <div className="p-4 overflow-auto flex-1 bg-gray-50">
          <pre className="whitespace-pre-wrap font-mono text-sm">{query}</pre>
        </div>
        <div className="p-4 border-t flex justify-end">
          <button className="px-4 py-2 bg-gray-600 text-white rounded hover:bg-gray-700" onClick={onClose}>
            {CLOSE}
          </button>
        </div>
      </div>
    </div>
  );
}
