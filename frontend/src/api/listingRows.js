import { ListingRows } from './bindings.js';

// Rows asked for beyond each edge of the view, so that a short scroll meets
// rows already there.
export const FETCH_MARGIN = 50;
// Rows kept beyond each edge of the view; rows farther away are let go, so
// that what the page holds stays the same for a listing of any length.
export const KEEP_MARGIN = 200;

const NO_LISTING = { tag: null, count: 0 };

// How many listings' level counts told ahead of their listing are kept: the
// process tells them once, possibly before its answer to the listing itself
// has reached the page.
const COUNTS_KEPT = 8;

// What a table draws before its first listing is in.
export const NO_ROWS = { tag: null, count: 0, whole: true, entryAt: () => undefined, onView: () => {} };

// The rows of one listing that the page holds: those in and near the view
// of its table. The process keeps the listing; the page knows its tag and
// its number of rows, and asks for rows by their place in it
// (ListingRows(tag, first, count), or `readRows`, an operation that reads
// another kind of listing the same way).
//
// `onChange` is called whenever what `snapshot()` answers has changed;
// `onFailure(reason)` when rows could not be read (the listing shown is then
// kept as it is; the caller lists again).
export function createListingRows({ onChange, onFailure, readRows = ListingRows }) {
  let listing = NO_LISTING;
  let rows = new Map();
  // The rows of the table's view, as it last reported them; before it
  // reports, the first rows.
  let view = { first: 0, last: 0 };
  let filling = false;
  // Level counts told by tag, newest last, and the last counts of any
  // listing shown, which stand until the listing shown has its own.
  const countsByTag = new Map();
  let lastLevels;

  // `next` with the counts told for its tag, when its summary has none.
  const withToldCounts = (next) =>
    next.levels || !countsByTag.has(next.tag) ? next : { ...next, levels: countsByTag.get(next.tag) };

  // Shows `next`, with the counts told for it meanwhile: they may have come
  // while its rows were being read.
  function show(next) {
    listing = withToldCounts(next);
    if (listing.levels) lastLevels = listing.levels;
  }

  // The rows to ask for around the view, within count rows.
  function around(count) {
    const first = Math.max(0, view.first - FETCH_MARGIN);
    const last = Math.min(count - 1, view.last + FETCH_MARGIN);
    return { first, last };
  }

  // Rows first..last of the listing tagged tag, by their place. A row gone
  // from the file since the listing was made is answered null: its place
  // stays a placeholder until the next listing, which no longer holds it.
  async function read(tag, { first, last }) {
    const fetched = new Map();
    if (last < first) return fetched;
    const answer = await readRows(tag, first, last - first + 1);
    answer.forEach((entry, k) => {
      if (entry !== null) fetched.set(first + k, entry);
    });
    return fetched;
  }

  function missingInView() {
    const last = Math.min(view.last, listing.count - 1);
    for (let index = view.first; index <= last; index += 1) if (!rows.has(index)) return true;
    return false;
  }

  function letGoFarRows() {
    for (const index of rows.keys())
      if (index < view.first - KEEP_MARGIN || index > view.last + KEEP_MARGIN) rows.delete(index);
  }

  // Asks for the rows the view lacks, one request at a time; a view that
  // moves on while a request runs is served by the next one, so views
  // already scrolled past cost nothing more.
  async function fill() {
    if (filling) return;
    filling = true;
    try {
      while (missingInView()) {
        const { tag, count } = listing;
        let fetched;
        try {
          fetched = await read(tag, around(count));
        } catch (reason) {
          onFailure(reason);
          return;
        }
        // Rows of a listing replaced meanwhile are of no use.
        if (listing.tag !== tag) continue;
        // An answer that brings no row not held already would only be
        // asked for again.
        if (![...fetched.keys()].some((index) => !rows.has(index))) return;
        rows = new Map([...rows, ...fetched]);
        letGoFarRows();
        onChange();
      }
    } finally {
      filling = false;
    }
  }

  const onView = (first, last) => {
    view = { first, last };
    if (missingInView()) fill();
  };

  return {
    // What the table draws: the listing's tag and number of rows, the row
    // at a place (or undefined while it has not been read), and where to
    // report its view; and the number of rows of each risk level, and the
    // number of rows of the unfiltered listing, when the listing's summary
    // carries them; `whole` is false while the listing holds only the first
    // rows of the queue, which the process answers before it has read it
    // all.
    // `lastLevels` are the counts of the last listing that had them.
    snapshot() {
      const shown = rows;
      const { tag, count, levels, total } = listing;
      const whole = listing.whole !== false;
      return { tag, count, levels, total, whole, lastLevels, entryAt: (index) => shown.get(index), onView };
    },

    // The level counts of the listing tagged `tag`, told once they are made:
    // shown at once when it is the listing shown, else kept for it.
    counted(tag, levels) {
      countsByTag.delete(tag);
      countsByTag.set(tag, levels);
      if (countsByTag.size > COUNTS_KEPT) countsByTag.delete(countsByTag.keys().next().value);
      if (listing.tag !== tag || listing.levels) return;
      show({ ...listing, levels });
      onChange();
    },

    // Reads the rows around the view of `next`, a listing's summary
    // {tag, count[, levels][, total]}, and answers how to show it, or null when it is
    // the listing already shown, with its counts if it has them. Rejects when the
    // rows cannot be read; nothing
    // changes then.
    async prepare(answered) {
      const next = withToldCounts(answered);
      if (next.tag === listing.tag) {
        // The same rows; their level counts may have come in since, as the
        // process answers a listing before it has made its rows' risks.
        if (!next.levels || listing.levels) return null;
        return () => {
          show(next);
          onChange();
        };
      }
      const fetched = await read(next.tag, around(next.count));
      return () => {
        show(next);
        rows = fetched;
        onChange();
        fill();
      };
    },
  };
}
