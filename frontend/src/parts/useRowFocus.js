import { useCallback, useLayoutEffect, useRef, useState } from 'react';

// The keys that move the row focus, and where each takes it from row `at`
// of `count`, a screenful being `page` rows.
const MOVES = {
  ArrowUp: (at) => at - 1,
  ArrowDown: (at) => at + 1,
  PageUp: (at, count, page) => at - page,
  PageDown: (at, count, page) => at + page,
  Home: () => 0,
  End: (at, count) => count - 1,
};

function nextRowIndex(key, at, count, page) {
  const move = MOVES[key];
  if (!move || count === 0) return null;
  return Math.min(count - 1, Math.max(0, move(at, count, Math.max(1, page))));
}

// The row focus of a table with `count` rows of which only some are drawn,
// walked by keys: Up and Down, Page Up and Page Down by `rowsPerPage()` rows,
// Home and End. The table is one tab stop: the focused row's first control
// (its `column` 0). While the focus is inside that row its other controls
// are tab stops too, so Tab walks the row and then leaves the table; the
// other rows' controls are reached only through the row focus.
//
// `containerRef` holds the element around the rows, which takes
// `containerProps`; `scrollToIndex(index)` brings a row into the view, so
// that it is drawn, and the focus follows once it is; `holdRow(held)` is
// told whether a row is held in the view. `drawn` is the first and the last
// row drawn: while the focused row is scrolled out of them, the nearest
// drawn row stands in for it, so the table never loses its tab stop. Each control carries `data-row` (its row's index) and `data-column`
// (its place in the row), which is how the focus finds it, and takes its
// tab index from `tabIndexOf(row, column)`.
export function useRowFocus({ count, containerRef, scrollToIndex, holdRow, rowsPerPage, drawn }) {
  const [focusedRow, setFocusedRow] = useState(0);
  const [inside, setInside] = useState(false);
  // The control to focus once its row is drawn: [row, column].
  const pending = useRef(null);
  // The row moved to last by a key, held in the view until the user moves
  // the view another way (wheel, pointer, touch); null: none is held.
  const held = useRef(null);
  const row = Math.min(Math.max(focusedRow, drawn.first), drawn.last);

  // Runs after every drawing: the row asked for may have been drawn only
  // now. Rows drawn for the first time are measured, and may turn out higher
  // or lower than taken (the zoom level and the fonts decide), however long
  // the measuring takes on a busy machine: the held row is brought back into
  // the view after each drawing, the one that first draws it included, where
  // the layout really has it.
  useLayoutEffect(() => {
    if (held.current !== null) scrollToIndex(held.current);
    if (!pending.current) return;
    const [wanted, column] = pending.current;
    const control = containerRef.current?.querySelector(`[data-row="${wanted}"][data-column="${column}"]`);
    if (control) {
      pending.current = null;
      control.focus({ preventScroll: true });
    }
  });

  const onKeyDown = useCallback(
    (event) => {
      const control = event.target.closest('[data-row]');
      if (!control || event.altKey || event.ctrlKey || event.metaKey) return;
      const next = nextRowIndex(event.key, Number(control.dataset.row), count, rowsPerPage());
      if (next === null) return;
      event.preventDefault();
      setFocusedRow(next);
      pending.current = [next, control.dataset.column];
      held.current = next;
      holdRow(true);
      scrollToIndex(next);
    },
    [count, scrollToIndex, holdRow, rowsPerPage],
  );

  // A control focused by a click or by Tab makes its row the focused one.
  const onFocus = useCallback((event) => {
    setInside(true);
    const control = event.target.closest('[data-row]');
    if (control) setFocusedRow(Number(control.dataset.row));
  }, []);

  const onBlur = useCallback(
    (event) => {
      if (!containerRef.current?.contains(event.relatedTarget)) setInside(false);
    },
    [containerRef],
  );

  const tabIndexOf = (index, column) => (index === row && (column === 0 || inside) ? 0 : -1);

  const release = useCallback(() => {
    held.current = null;
    holdRow(false);
  }, [holdRow]);

  return {
    containerProps: { onKeyDown, onFocus, onBlur, onWheel: release, onPointerDown: release, onTouchStart: release },
    tabIndexOf,
  };
}
