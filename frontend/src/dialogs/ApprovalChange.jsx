import { Fragment, useEffect, useId, useState } from 'react';
import { withInvisibleMarks } from '../parts/InvisibleMarks.jsx';
import {
  ADDED_WORDS,
  CHANGED_AFTER_APPROVAL,
  CHANGE_LEGEND,
  CHANGE_SINCE_APPROVAL,
  DIFF_FAILED,
  DIFF_LOADING,
  REMOVED_WORDS,
} from '../parts/texts.js';

const REMOVED_CLASSES = 'line-through bg-red-100 text-red-800';
const ADDED_CLASSES = 'underline bg-green-100 text-green-800';

const LOADING = { status: 'loading' };
const FAILED = { status: 'failed' };

// The parts of the difference, once the diff module has made them:
// {status: 'done', parts}, or 'loading' before, or 'failed' when the module
// could not be loaded.
function useWordChanges(before, after) {
  const [changes, setChanges] = useState(LOADING);
  useEffect(() => {
    let current = true;
    import('./wordChanges.js').then(
      ({ wordChanges }) => current && setChanges({ status: 'done', parts: wordChanges(before, after) }),
      (reason) => {
        console.error(reason);
        if (current) setChanges(FAILED);
      },
    );
    return () => {
      current = false;
    };
  }, [before, after]);
  return changes;
}

// One part of the difference. Removed words are struck through, added ones
// underlined, each in its colour too, and each begins with a word that only
// a screen reader reads, saying which it is.
function Change({ part }) {
  const text = withInvisibleMarks(part.value);
  if (part.removed)
    return (
      <del className={REMOVED_CLASSES}>
        <span className="sr-only">{`${REMOVED_WORDS} `}</span>
        {text}
      </del>
    );
  if (part.added)
    return (
      <ins className={ADDED_CLASSES}>
        <span className="sr-only">{`${ADDED_WORDS} `}</span>
        {text}
      </ins>
    );
  return <Fragment>{text}</Fragment>;
}

// An approved row whose text changed after its approval: how the text the
// reviewer approved (`approvedText`) differs from the row's text now
// (`query`), word by word.
export default function ApprovalChange({ approvedText, query }) {
  const headingId = useId();
  const changes = useWordChanges(approvedText, query);
  let shown;
  if (changes.status === 'loading') shown = <p className="text-sm">{DIFF_LOADING}</p>;
  else if (changes.status === 'failed') shown = <p className="text-sm">{DIFF_FAILED}</p>;
  else
    shown = (
      <pre className="whitespace-pre-wrap font-mono text-sm">
        {changes.parts.map((part, k) => (
          <Change key={k} part={part} />
        ))}
      </pre>
    );
  return (
    <section aria-labelledby={headingId} className="space-y-4">
      <h3 id={headingId} className="font-semibold">
        {CHANGED_AFTER_APPROVAL}: {CHANGE_SINCE_APPROVAL}
      </h3>
      <p className="text-sm text-gray-600">{CHANGE_LEGEND}</p>
      {shown}
    </section>
  );
}
