import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { elementScroll, observeElementOffset, useVirtualizer } from '@tanstack/react-virtual';
import { scrollGeometry } from './scrollGeometry.js';

// Rows drawn beyond each edge of the view, so that a quick scroll meets rows
// already drawn.
const OVERSCAN = 8;

// The places of the rows, of `count`, that are in or near the view of a
// scroll container, and the space the others take above and below them;
// `onView(first, last)` is told whenever the first or the last of those
// places changes. A row not drawn yet is taken to be `rowHeightEstimate`
// pixels high. The caller puts `scrollRef` on the container, `headRef` on
// what the container shows above the rows, and `measureRow` on each drawn
// row, together with its index in the `data-index` attribute.
export function useRowWindow(count, rowHeightEstimate, onView) {
  const scrollRef = useRef(null);
  const headRef = useRef(null);
  const [headHeight, setHeadHeight] = useState(0);
  // What the scroll listener and scroll writes map through: the geometry of
  // the last drawing, and how to report the position again when it changes.
  const geometry = useRef(scrollGeometry({ listHeight: 0, headHeight: 0, viewportHeight: 0 }));
  const reportOffset = useRef(null);

  // The header's height follows the zoom level and the fonts, so it is
  // measured again whenever it changes.
  useLayoutEffect(() => {
    const head = headRef.current;
    const measure = () => setHeadHeight(head.offsetHeight);
    measure();
    if (typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(measure);
    observer.observe(head);
    return () => observer.disconnect();
  }, []);

  // Rows are known by their place: the entry at a place changes with the
  // listing, and the one drawn there with it.
  const virtualizer = useVirtualizer({
    count,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => rowHeightEstimate,
    overscan: OVERSCAN,
    scrollMargin: headHeight,
    observeElementOffset: (instance, report) => {
      const toList = (offset) => geometry.current.toList(offset);
      reportOffset.current = () => {
        const offset = toList(instance.scrollElement.scrollTop);
        if (Math.abs(offset - (instance.scrollOffset ?? 0)) >= 1) report(offset, false);
      };
      return observeElementOffset(instance, (offset, isScrolling) => report(toList(offset), isScrolling));
    },
    scrollToFn: (offset, { adjustments = 0, behavior }, instance) =>
      elementScroll(geometry.current.toScroll(offset + adjustments), { behavior }, instance),
  });

  // Made again only when what it is made of changes, so that the effect
  // below runs for a new geometry and not for every drawing.
  const listHeight = virtualizer.getTotalSize();
  const viewportHeight = virtualizer.scrollRect?.height ?? 0;
  const shape = useMemo(
    () => scrollGeometry({ listHeight, headHeight, viewportHeight }),
    [listHeight, headHeight, viewportHeight],
  );

  // Whether a row is held in view (holdRow below).
  const holding = useRef(false);
  // A row measured anew moves the scroll position by its change in height
  // (the virtualizer's default) only while that keeps what is in view in
  // place. Not while the list is stretched: its scroll position stands for a
  // place in the list only roughly anyway. Not while a row is held in view:
  // the hold puts that row back where the layout really has it, and a
  // correction on top of that would move it out again. (The virtualizer is
  // one object for the life of the table.)
  const setAnchoring = useCallback(() => {
    const keep = geometry.current.stretch === 1 && !holding.current;
    virtualizer.shouldAdjustScrollPositionOnItemSizeChange = keep ? undefined : () => false;
  }, [virtualizer]);

  // A new geometry moves the list under an unchanged scroll position.
  useLayoutEffect(() => {
    geometry.current = shape;
    setAnchoring();
    reportOffset.current?.();
  }, [shape, setAnchoring]);

  // A new zoom level or window size lays every row out anew: the heights
  // measured before no longer hold. They are dropped, and the rows drawn now
  // measured again, so that the list's height and its rows' places are the
  // ones the layout has now, not what the fonts made of it at another size.
  useEffect(() => {
    const remeasure = () => {
      virtualizer.measure();
      scrollRef.current?.querySelectorAll('tr[data-index]').forEach((row) => virtualizer.measureElement(row));
    };
    window.addEventListener('resize', remeasure);
    return () => window.removeEventListener('resize', remeasure);
  }, [virtualizer]);

  const items = virtualizer.getVirtualItems();
  // Before the container is measured no row is in view; the list's height
  // then gives the container its size at once.
  let spaceBefore = 0;
  let spaceAfter = shape.drawnHeight;
  if (items.length > 0) {
    // A row's start counts from the top of the scrolled content, header
    // included; the body begins below the header and, while the list is
    // stretched, shows the rows as far ahead as the list position runs
    // ahead of the scroll position.
    const listOffset = virtualizer.scrollOffset ?? 0;
    const lift = listOffset - shape.toScroll(listOffset) + headHeight;
    spaceBefore = Math.max(0, items[0].start - lift);
    spaceAfter = Math.max(0, shape.drawnHeight - (items[items.length - 1].end - lift));
  }

  const first = items[0]?.index;
  const last = items.at(-1)?.index;
  useEffect(() => {
    if (first !== undefined) onView(first, last);
  }, [first, last, onView]);

  return {
    scrollRef,
    headRef,
    rows: items.map((item) => ({ index: item.index, key: item.key })),
    spaceBefore,
    spaceAfter,
    measureRow: virtualizer.measureElement,
    // For walking the rows by keys.
    scrollToIndex: (index) => scrollRowIntoView(virtualizer, scrollRef.current, geometry.current, index),
    // Says whether a row is being held in view, by calling scrollToIndex
    // after every drawing.
    holdRow: (held) => {
      holding.current = held;
      setAnchoring();
    },
    // A screenful: as many rows as the view holds, at their average height.
    rowsPerPage: () =>
      Math.max(1, Math.floor((virtualizer.scrollRect?.height ?? 0) / (virtualizer.getTotalSize() / count))),
  };
}

// Scrolls the least that brings row `index` wholly into the view of
// `container`, and the header with the first row. A drawn row is placed by
// where the layout has it; one not drawn yet by the virtualizer's
// measurements, which bring it near enough to be drawn. The position is read
// from the container and written through the geometry: the virtualizer's
// own position may lag behind a scroll still being reported, and its own
// scrolling would hold a list position to the drawn height, short of the
// end of a stretched list.
function scrollRowIntoView(virtualizer, container, geometry, index) {
  const row = virtualizer.measurementsCache[index];
  if (!row || !container) return;
  const top = geometry.toList(container.scrollTop);
  const height = container.clientHeight;
  const move = index === 0 ? -top : (drawnRowMove(container, index) ?? listedRowMove(row, top, height));
  if (Math.abs(move) >= 1) container.scrollTo({ top: geometry.toScroll(top + move) });
}

// How far the view of `container` must move to show a span from `start` to
// `end`, `height` pixels of view from `top`, wholly or from its start.
function moveToShow(start, end, top, height) {
  if (start < top) return start - top;
  if (end > top + height) return Math.min(start - top, end - top - height);
  return 0;
}

// The move that shows row `index` as the layout has it now; null while the
// row is not drawn.
function drawnRowMove(container, index) {
  const row = container.querySelector(`tr[data-index="${index}"]`);
  if (!row) return null;
  const box = row.getBoundingClientRect();
  const viewTop = container.getBoundingClientRect().top + container.clientTop;
  return moveToShow(box.top, box.bottom, viewTop, container.clientHeight);
}

// The move that shows `row`, one of the virtualizer's measurements, in a
// view `height` high from list position `top`.
function listedRowMove(row, top, height) {
  return moveToShow(row.start, row.end, top, height);
}
