import { useState } from 'react';
import { FORMAT_FAILED, FORMATTING, SHOW_FORMATTED } from '../parts/texts.js';

const TOGGLE_CLASSES = 'px-3 py-1 rounded text-sm bg-gray-200 text-gray-700 hover:bg-gray-300';

// What the formatter made of the text: not asked yet, being made, made, or
// failed (the formatter could not read the text, or could not be loaded).
const NOT_ASKED = { status: 'idle' };
const WORKING = { status: 'working' };
const FAILED = { status: 'failed' };

// The text the detail dialog shows: `query` as stored, or laid out by the
// formatter while `formatted` is on. The formatter is loaded, and the text
// formatted, the first time the view is turned on; once failed, the view
// stays on the stored text.
export function useFormattedView(query) {
  const [result, setResult] = useState(NOT_ASKED);
  const [on, setOn] = useState(false);
  const formatted = on && result.status === 'done';

  async function toggle() {
    if (result.status === 'failed' || result.status === 'working') return;
    if (result.status === 'done') {
      setOn(!on);
      return;
    }
    setResult(WORKING);
    try {
      const { formatQuery } = await import('./formatQuery.js');
      setResult({ status: 'done', text: formatQuery(query) });
      setOn(true);
    } catch {
      setResult(FAILED);
    }
  }

  return { status: result.status, formatted, text: formatted ? result.text : query, toggle };
}

const LABELS = { idle: SHOW_FORMATTED, working: FORMATTING, done: SHOW_FORMATTED, failed: FORMAT_FAILED };

// The switch between the stored and the formatted text. Once the formatter
// has failed on the text it says so and does nothing more, the stored text
// staying in view.
export default function FormatToggle({ view }) {
  const failed = view.status === 'failed';
  return (
    <button
      className={TOGGLE_CLASSES}
      aria-pressed={view.formatted}
      aria-disabled={failed || undefined}
      onClick={view.toggle}
    >
      {LABELS[view.status]}
    </button>
  );
}
