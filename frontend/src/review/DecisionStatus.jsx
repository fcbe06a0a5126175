import { TAKE_BACK } from '../parts/texts.js';

const TAKE_BACK_CLASSES = 'px-4 py-2 bg-gray-200 text-gray-700 rounded hover:bg-gray-300 transition-colors text-sm';

// The status line under the review screen's header: what the last decision
// did (`confirmation`, useDecisions), with "Geri al" while it can be taken
// back (`onTakeBack`). A polite live region, there before anything is said
// in it, so that a screen reader reads each line once it is said; not a
// status role, which the tables' counts have.
export default function DecisionStatus({ confirmation, onTakeBack }) {
  return (
    <div aria-live="polite" className="flex flex-wrap items-center gap-3 mb-2 text-sm">
      {confirmation && <span>{confirmation.text}</span>}
      {confirmation?.seq != null && (
        <button className={TAKE_BACK_CLASSES} onClick={onTakeBack}>
          {TAKE_BACK}
        </button>
      )}
    </div>
  );
}
