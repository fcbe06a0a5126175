// Where a long list's rows go in its scroll container.
//
// WebKit lays nothing out taller than about 33.5 million pixels, and a
// million rows at about 53 px each do not fit. Up to MAX_DRAWN_HEIGHT the
// list is drawn at its full height and scrolls one to one. Beyond it the
// drawn height is capped and the scroll position is stretched onto the list:
// the first EXACT_TOP pixels still move one to one, the rest of the scroll
// range covers the rest of the list, so the scroll bar reaches both ends and
// the last row can be scrolled to.

export const MAX_DRAWN_HEIGHT = 16_000_000;
export const EXACT_TOP = 2000;

// `listHeight`: the rows' total height; `headHeight`: what the container
// shows above them; `viewportHeight`: the container's visible height.
// Answers the drawn height of the rows and the two mappings between a
// container's scroll position and a position in the list's own layout.
export function scrollGeometry({ listHeight, headHeight, viewportHeight }) {
  const drawnHeight = Math.min(listHeight, MAX_DRAWN_HEIGHT);
  const scrollRange = headHeight + drawnHeight - viewportHeight - EXACT_TOP;
  const listRange = headHeight + listHeight - viewportHeight - EXACT_TOP;
  if (drawnHeight === listHeight || scrollRange <= 0) {
    const same = (offset) => offset;
    return { drawnHeight, stretch: 1, toList: same, toScroll: same };
  }
  const stretch = listRange / scrollRange;
  return {
    drawnHeight,
    stretch,
    toList: (offset) => (offset <= EXACT_TOP ? offset : EXACT_TOP + (offset - EXACT_TOP) * stretch),
    toScroll: (offset) => (offset <= EXACT_TOP ? offset : EXACT_TOP + (offset - EXACT_TOP) / stretch),
  };
}
