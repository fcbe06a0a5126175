import { useCallback, useState } from 'react';

// The row whose query the detail dialog shows, null while it is closed;
// `show(entry)` opens it on a row, `close()` closes it.
export function useQueryDetail() {
  const [entry, setEntry] = useState(null);
  const close = useCallback(() => setEntry(null), []);
  return { entry, show: setEntry, close };
}
