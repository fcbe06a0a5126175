import { useCallback, useRef, useState } from 'react';
import { ExportDecisions, VerifyDecisionLog, VerifyDecisionLogWithCheckpoint } from '../api/bindings.js';
import { EXPORT_FAILED, LOG_BROKEN, VERIFY_FAILED, exported } from './historyTexts.js';

// What the last export or verification came to: null (nothing to say, or a
// cancelled export), {status: text} for news, {alert: title, reason} for a
// failure.
const failure = (title, reason) => ({ alert: title, reason: String(reason) });

// Exporting the entries `filterJson` selects, and verifying the whole log,
// with the checkpoints the process keeps or with one the user picks.
// One call at a time: `busy` is true while one runs, and a click then does
// nothing. `outcome` is what the last one came to.
export function useLogTools(filterJson) {
  const [outcome, setOutcome] = useState(null);
  const [busy, setBusy] = useState(false);
  const busyNow = useRef(false);

  const perform = useCallback(async (call, describe, failedTitle) => {
    if (busyNow.current) return;
    busyNow.current = true;
    setBusy(true);
    try {
      setOutcome(describe(await call()));
    } catch (reason) {
      console.error(reason);
      setOutcome(failure(failedTitle, reason));
    } finally {
      busyNow.current = false;
      setBusy(false);
    }
  }, []);

  const exportAs = useCallback(
    (format) =>
      perform(
        () => ExportDecisions(filterJson, format),
        (answer) => (answer.cancelled ? null : { status: exported(answer.written, answer.path) }),
        EXPORT_FAILED,
      ),
    [perform, filterJson],
  );

  const verifyBy = useCallback(
    (call) =>
      perform(
        call,
        (answer) => {
          if (answer.cancelled) return null;
          return answer.intact ? { status: answer.message } : failure(LOG_BROKEN, answer.message);
        },
        VERIFY_FAILED,
      ),
    [perform],
  );
  const verify = useCallback(() => verifyBy(() => VerifyDecisionLog()), [verifyBy]);
  const verifyWithCheckpoint = useCallback(() => verifyBy(() => VerifyDecisionLogWithCheckpoint()), [verifyBy]);

  return { outcome, busy, exportAs, verify, verifyWithCheckpoint };
}
