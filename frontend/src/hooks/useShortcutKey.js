import { useEffect, useRef } from 'react';

// F1, and Ctrl+? (Ctrl+Shift+/ on most keyboards): the list of shortcuts.
export const isHelpKey = (event) => event.key === 'F1' || (event.ctrlKey && !event.altKey && event.key === '?');
// Ctrl+F: to the search over the queries.
export const isFindKey = (event) =>
  event.ctrlKey && !event.altKey && !event.shiftKey && (event.key === 'f' || event.key === 'F');

// A key of the whole page: `matches(event)` picks it and `action()` does
// it, in place of what the key would do otherwise. While a modal box is
// open the keys are its own, and the shortcut does nothing.
export function useShortcutKey(matches, action) {
  const latest = useRef(action);
  latest.current = action;
  useEffect(() => {
    function onKeyDown(event) {
      if (!matches(event) || document.querySelector('[aria-modal="true"]') !== null) return;
      event.preventDefault();
      latest.current();
    }
    document.addEventListener('keydown', onKeyDown);
    return () => document.removeEventListener('keydown', onKeyDown);
  }, [matches]);
}
