import { useCallback, useEffect, useRef, useState } from 'react';
import {
  ApprovedListing,
  ApprovedListingFiltered,
  PendingListing,
  PendingListingFiltered,
  PendingListingOfLevel,
  PendingShapes,
  ShapeRows,
} from '../api/bindings.js';
import { NO_ROWS, createListingRows } from '../api/listingRows.js';
import { listenToProcess } from '../api/processEvents.js';
import { createRefreshQueue } from './refreshQueue.js';
import { useDebounced } from './useDebounced.js';

export const REFRESH_PERIOD_MS = 5000;
// How long the search waits after the last key before it lists again.
export const SEARCH_DELAY_MS = 200;

// The pending listing's level filter when it shows every level.
export const ALL_LEVELS = 'all';

// What the lists are narrowed by: the search words ('' for none), the risk
// level and the query shape chosen (a row of ShapeRows, or null).
const NO_FILTER = { text: '', level: ALL_LEVELS, shape: null };

// The filter as the process reads it: JSON text, the shape by its id.
function filterJson({ text, level, shape }) {
  return JSON.stringify({ text, level: level === ALL_LEVELS ? null : level, shape: shape?.shape ?? null });
}

// The pending listing of `filter`. Without search words or a shape it is
// listed as it always was, whole or of one level.
function listPending(filter) {
  if (filter.text === '' && filter.shape === null)
    return filter.level === ALL_LEVELS ? PendingListing() : PendingListingOfLevel(filter.level);
  return PendingListingFiltered(filterJson(filter));
}

// The approved listing is narrowed by the search words alone.
function listApproved({ text }) {
  return text === '' ? ApprovedListing() : ApprovedListingFiltered(filterJson({ ...NO_FILTER, text }));
}

// The shapes of the pending rows of `filter`'s words and level.
const listShapes = (filter) => PendingShapes(filterJson({ ...filter, shape: null }));

// Whether the pending listing of `filter` shows fewer rows than the queue.
export const narrowsPending = ({ text, level, shape }) => text !== '' || level !== ALL_LEVELS || shape !== null;

// The pending and the approved listings, kept current while `active`: at
// once, then on every tick, and whenever `requestRefresh` is called. Each
// list is what its table draws: its number of rows, the rows near the view
// as they are read, and where the table reports its view. A failed listing
// or range keeps the lists as they are and is reported in `listingFailure`
// until a listing succeeds again.
//
// The lists are narrowed by a filter, each part of it chosen on its own:
// `search(text)` sets the words typed, which the lists follow once no key
// has come for SEARCH_DELAY_MS (`searchText` is what was typed; an empty
// text ends the search at once); `chooseLevel(level)` lists the pending
// rows of one risk level; `chooseShape(shape)` those of one query shape.
// While `showShapes(true)` has asked for them, `shapes` lists the shapes of
// the pending rows the words and the level select. `chosen` is the filter
// last chosen, `shown` the one of the lists shown, which catches up with
// the choice at the next refresh (`pendingLevel` is its level).
export function useReviewLists(active) {
  const [pendingQueries, setPendingQueries] = useState(NO_ROWS);
  const [approvedQueries, setApprovedQueries] = useState(NO_ROWS);
  const [shapeListing, setShapeListing] = useState(NO_ROWS);
  const [listingFailure, setListingFailure] = useState(null);
  const [searchText, setSearchText] = useState('');
  const [chosen, setChosen] = useState(NO_FILTER);
  const [shapesShown, setShapesShown] = useState(false);
  const [shown, setShown] = useState(NO_FILTER);
  const wanted = useRef({ filter: NO_FILTER, shapes: false });

  const [{ queue, pending }] = useState(() => {
    const failed = (reason) => {
      console.error(reason);
      setListingFailure(String(reason));
    };
    // Rows that cannot be read belong to a listing the process may have let
    // go by now: list again.
    const shownBy = (setList, readRows) => {
      const list = createListingRows({
        onChange: () => setList(list.snapshot()),
        onFailure: (reason) => {
          failed(reason);
          refreshQueue.request();
        },
        readRows,
      });
      return list;
    };
    const pending = shownBy(setPendingQueries);
    const approved = shownBy(setApprovedQueries);
    const shapes = shownBy(setShapeListing, ShapeRows);

    // Pending first, approved only once the pending rows are in, then the
    // shapes while they are shown (not while one of them is chosen: the
    // pending table shows its queries then); the lists change together, or
    // none does when a call fails. An unchanged listing is answered with the
    // summary held already and costs no rows.
    const refreshQueue = createRefreshQueue(async () => {
      try {
        const { filter, shapes: withShapes } = wanted.current;
        const showPending = await pending.prepare(await listPending(filter));
        const showApproved = await approved.prepare(await listApproved(filter));
        const shapesInView = withShapes && filter.shape === null;
        const showShapes = shapesInView ? await shapes.prepare(await listShapes(filter)) : null;
        showPending?.();
        showApproved?.();
        showShapes?.();
        setShown(filter);
        setListingFailure(null);
      } catch (reason) {
        failed(reason);
      }
    });
    return { queue: refreshQueue, pending };
  });

  // The process tells the pending listing's level counts as soon as they
  // are made, which the summary it answered first did not have; and when
  // the lists it answered from the queue's first rows, before it had read
  // it all, can be listed whole.
  useEffect(() => {
    if (!active) return undefined;
    const stopCounts = listenToProcess('listingLevels', ({ tag, levels }) => pending.counted(tag, levels));
    const stopWhole = listenToProcess('listingsWhole', () => queue.request());
    queue.request();
    const timer = setInterval(queue.tick, REFRESH_PERIOD_MS);
    return () => {
      clearInterval(timer);
      stopCounts();
      stopWhole();
    };
  }, [active, queue, pending]);

  // Lists again with `change` made to the filter wanted.
  const narrow = useCallback(
    (change) => {
      const filter = { ...wanted.current.filter, ...change };
      wanted.current = { ...wanted.current, filter };
      setChosen(filter);
      queue.request();
    },
    [queue],
  );

  // The lists follow the words typed once they have settled, never words
  // typed before them; clearing the box ends the search without waiting.
  const settledText = useDebounced(searchText, SEARCH_DELAY_MS);
  useEffect(() => {
    const settled = searchText === '' || settledText === searchText;
    if (settled && searchText !== wanted.current.filter.text) narrow({ text: searchText });
  }, [searchText, settledText, narrow]);

  const chooseLevel = useCallback((level) => narrow({ level }), [narrow]);
  const chooseShape = useCallback((shape) => narrow({ shape }), [narrow]);

  // Hiding the shapes lets go of the shape chosen among them too.
  const showShapes = useCallback(
    (show) => {
      wanted.current = { ...wanted.current, shapes: show };
      setShapesShown(show);
      if (!show && wanted.current.filter.shape !== null) narrow({ shape: null });
      else queue.request();
    },
    [narrow, queue],
  );

  return {
    pendingQueries,
    approvedQueries,
    shapeListing,
    listingFailure,
    requestRefresh: queue.request,
    searchText,
    search: setSearchText,
    chosen,
    shown,
    chosenLevel: chosen.level,
    pendingLevel: shown.level,
    chooseLevel,
    chooseShape,
    shapesShown,
    showShapes,
  };
}
