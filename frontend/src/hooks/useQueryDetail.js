import { useCallback, useState } from 'react';

// The row whose query the detail dialog shows, null while it is closed, and
// whether the dialog offers the decision on it (`decidable`, for a pending
// row). `show(entry[, decidable])` opens it on a row; `close()` closes it;
// `closeOn(entry)` closes it if it still shows that row (after a decision
// made in it, which may come after the user has moved on to another row).
export function useQueryDetail() {
  const [shown, setShown] = useState(null);
  const show = useCallback((entry, decidable = false) => setShown({ entry, decidable }), []);
  const close = useCallback(() => setShown(null), []);
  const closeOn = useCallback((entry) => setShown((open) => (open?.entry === entry ? null : open)), []);
  return { entry: shown?.entry ?? null, decidable: shown?.decidable ?? false, show, close, closeOn };
}
