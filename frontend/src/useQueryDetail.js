import { useCallback, useState } from 'react';

// The query whose full text the detail dialog shows, null while it is
// closed; `show(query)` opens it on a query, `close()` closes it.
export function useQueryDetail() {
  const [query, setQuery] = useState(null);
  const close = useCallback(() => setQuery(null), []);
  return { query, show: setQuery, close };
}
