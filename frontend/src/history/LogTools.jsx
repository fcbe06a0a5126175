import FailureNotice from '../parts/FailureNotice.jsx';
import { EXPORT_CSV, EXPORT_JSONL, VERIFY_LOG, VERIFY_LOG_TIP, VERIFY_WITH_CHECKPOINT } from './historyTexts.js';
import { useLogTools } from './useLogTools.js';

const BUTTON_CLASSES = 'px-4 py-2 bg-gray-200 text-gray-700 rounded hover:bg-gray-300 transition-colors text-sm';

// Export of what the history's filter (`filterJson`) selects, to CSV or JSON
// Lines, and verification of the whole log, with the kept checkpoints or
// one the user picks, with what each came to. News is
// read out from a status region that is always there, so that a screen
// reader notices what comes into it; a failure, or a log found broken, is
// an alert.
export default function LogTools({ filterJson }) {
  const { outcome, busy, exportAs, verify, verifyWithCheckpoint } = useLogTools(filterJson);
  const waiting = { disabled: busy, 'aria-busy': busy || undefined };
  return (
    <div className="mb-6">
      <div className="flex flex-wrap gap-3 mb-2">
        <button className={BUTTON_CLASSES} onClick={() => exportAs('csv')} {...waiting}>
          {EXPORT_CSV}
        </button>
        <button className={BUTTON_CLASSES} onClick={() => exportAs('jsonl')} {...waiting}>
          {EXPORT_JSONL}
        </button>
        <button className={BUTTON_CLASSES} title={VERIFY_LOG_TIP} onClick={verify} {...waiting}>
          {VERIFY_LOG}
        </button>
        <button className={BUTTON_CLASSES} onClick={verifyWithCheckpoint} {...waiting}>
          {VERIFY_WITH_CHECKPOINT}
        </button>
      </div>
      <p role="status" className="text-sm text-gray-700">
        {outcome?.status}
      </p>
      {outcome?.alert && <FailureNotice title={outcome.alert} reason={outcome.reason} />}
    </div>
  );
}
