import { useLayoutEffect, useRef } from 'react';

const FOCUSABLE = [
  'button:not(:disabled)',
  'textarea:not(:disabled)',
  'input:not(:disabled)',
  'select:not(:disabled)',
  '[tabindex]:not([tabindex="-1"])',
].join(', ');

// The focus of a modal box (`boxRef`) while it is open: it moves into the
// box on opening, to `startRef`'s control or else the box's first one; Tab
// and Shift+Tab go round the box's controls; Escape calls `onClose`; and on
// closing the focus goes back to the control that opened the box.
export function useModalFocus(boxRef, onClose, startRef) {
  // Keys are taken on the whole document: a click on the overlay leaves the
  // focus on the page's body, and Escape and Tab must still work then.
  const close = useRef(onClose);
  close.current = onClose;
  useLayoutEffect(() => {
    const opener = document.activeElement;
    const box = boxRef.current;
    (startRef?.current ?? box.querySelector(FOCUSABLE))?.focus();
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
    // The refs are the caller's own, the same for the life of the box: this
    // runs once, on opening.
  }, [boxRef, startRef]);
}
