import { vi } from 'vitest';
import { APPROVED_ROW_HEIGHT } from '../../src/ApprovedTable.jsx';
import { PENDING_ROW_HEIGHT } from '../../src/PendingTable.jsx';

// jsdom lays nothing out: every box measures 0, and a scroll container of no
// height has no row in view. These sizes stand in for a layout, the way a
// browser would report it: each table's scroll container shows
// VIEWPORT_HEIGHT pixels, and a table's header and each of its rows are
// ROW_HEIGHTS[table] high (0 pending, 1 approved), the height the page
// expects of a row it has not drawn, so that a whole list's height is known
// exactly.
export const VIEWPORT_HEIGHT = 400;
export const ROW_HEIGHTS = [PENDING_ROW_HEIGHT, APPROVED_ROW_HEIGHT];

const isScrollContainer = (element) => element.classList.contains('overflow-auto');

export function layOutTables() {
  vi.spyOn(Element.prototype, 'clientHeight', 'get').mockImplementation(function clientHeight() {
    return isScrollContainer(this) ? VIEWPORT_HEIGHT : 0;
  });
  vi.spyOn(Element.prototype, 'clientWidth', 'get').mockImplementation(function clientWidth() {
    return isScrollContainer(this) ? 800 : 0;
  });
  vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockImplementation(function offsetHeight() {
    if (this.tagName !== 'TR' && this.tagName !== 'THEAD') return 0;
    return ROW_HEIGHTS[[...document.querySelectorAll('table')].indexOf(this.closest('table'))];
  });
}

// jsdom has no Element.scrollTo, by which the page scrolls a table to a row.
// This one does what a browser's does for an instant scroll: it moves the
// position and, a moment later, reports the scroll.
if (!Element.prototype.scrollTo) {
  Element.prototype.scrollTo = function scrollTo({ top }) {
    this.scrollTop = top;
    queueMicrotask(() => this.dispatchEvent(new Event('scroll')));
  };
}

// Scrolls `container` to `top` as the user would, and lets the page answer.
export function scrollTo(container, top) {
  container.scrollTop = top;
  container.dispatchEvent(new Event('scroll'));
}
