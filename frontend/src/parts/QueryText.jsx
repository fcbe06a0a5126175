// The ring a focused control shows when the keyboard brought the focus.
export const FOCUS_RING_CLASSES = 'focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600';

import { withInvisibleMarks } from './InvisibleMarks.jsx';

const OPENING_KEYS = new Set(['Enter', ' ']);

// A query's text in its table cell, as a control: a click on the cell, or
// Enter or Space on the text, opens the query's detail. Assistive technology
// meets it as a button named by the text it shows, invisible characters as
// their marks. It stays inline, so the cell still cuts a long text short
// with an ellipsis.
export default function QueryText({ query, onOpen, controlProps }) {
  function onKeyDown(event) {
    if (!OPENING_KEYS.has(event.key)) return;
    event.preventDefault();
    onOpen();
  }
  return (
    <span role="button" className={FOCUS_RING_CLASSES} onKeyDown={onKeyDown} {...controlProps}>
      {withInvisibleMarks(query)}
    </span>
  );
}
