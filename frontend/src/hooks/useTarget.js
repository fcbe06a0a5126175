import { useCallback, useEffect, useState } from 'react';
import { ClearTarget, GetTarget, PickTarget } from '../api/bindings.js';

// The connected file's target database, {path, name} or null, asked for
// each time `active` turns true; `pick()` lets the user choose one in the
// native open-file dialog, `clear()` unlinks it. Each asks again afterwards,
// so that what shows is what the process keeps.
export function useTarget(active) {
  const [target, setTarget] = useState(null);
  // A process without the operation throws at once rather than rejecting.
  const reload = useCallback(
    () =>
      (async () => GetTarget())().then(
        (answer) => setTarget(typeof answer?.path === 'string' ? answer : null),
        (reason) => console.error(reason),
      ),
    [],
  );
  useEffect(() => {
    if (active) reload();
  }, [active, reload]);
  const thenReload = useCallback(
    (operation) => () => (async () => operation())().then(reload, (reason) => console.error(reason)),
    [reload],
  );
  return { target, pick: thenReload(PickTarget), clear: thenReload(ClearTarget) };
}
