import { useEffect, useRef, useState } from 'react';
import { DecisionHistory, DecisionHistoryRows } from '../api/bindings.js';
import { NO_ROWS, createListingRows } from '../api/listingRows.js';
import { createRefreshQueue } from '../hooks/refreshQueue.js';

// The decision log's entries that `filterJson` selects, newest first, as the
// history table draws them: listed by the process (DecisionHistory), their
// rows read near the view (DecisionHistoryRows), like the review screen's
// lists. A new filter lists again; `shownFilter` is the filter of the
// entries shown, which catches up with it once its listing is in. A failed
// listing keeps the entries shown and is reported in `failure` until one
// succeeds.
export function useDecisionHistory(filterJson) {
  const [entries, setEntries] = useState(NO_ROWS);
  const [failure, setFailure] = useState(null);
  const [shownFilter, setShownFilter] = useState(null);
  const wanted = useRef(filterJson);

  const [queue] = useState(() => {
    const failed = (reason) => {
      console.error(reason);
      setFailure(String(reason));
    };
    // Rows that cannot be read belong to a listing the process may have let
    // go by now: list again.
    const list = createListingRows({
      readRows: DecisionHistoryRows,
      onChange: () => setEntries(list.snapshot()),
      onFailure: (reason) => {
        failed(reason);
        refreshQueue.request();
      },
    });
    const refreshQueue = createRefreshQueue(async () => {
      const filter = wanted.current;
      try {
        const show = await list.prepare(await DecisionHistory(filter));
        show?.();
        setShownFilter(filter);
        setFailure(null);
      } catch (reason) {
        failed(reason);
      }
    });
    return refreshQueue;
  });

  useEffect(() => {
    wanted.current = filterJson;
    queue.request();
  }, [filterJson, queue]);

  return { entries, failure, shownFilter };
}
