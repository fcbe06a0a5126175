import { vi } from 'vitest';
import { APPROVED_ROW_HEIGHT } from '../../src/review/ApprovedTable.jsx';
import { PENDING_ROW_HEIGHT } from '../../src/review/PendingTable.jsx';

// jsdom lays nothing out: every box measures 0, and a scroll container of no
// height has no row in view. These sizes stand in for a layout, the way a
// browser would report it: each table's scroll container shows
// VIEWPORT_HEIGHT pixels, and a table's header and each of its rows are
// ROW_HEIGHTS[table] high (0 pending, 1 approved), the height the page
// expects of a row it has not drawn, so that a whole list's height is known
// exactly. The boxes of a container and of its table's rows lie where these
// heights put them, the container's at the top of the window.
export const VIEWPORT_HEIGHT = 400;
export const ROW_HEIGHTS = [PENDING_ROW_HEIGHT, APPROVED_ROW_HEIGHT];

const isScrollContainer = (element) => element.classList.contains('overflow-auto');
const isSpacer = (row) => row.getAttribute('aria-hidden') === 'true';

// The body rows' heights now, by table: a new zoom level changes them.
let bodyRowHeights = [...ROW_HEIGHTS];

// Lays the body rows of table `table` out `height` pixels high from now on,
// as a new zoom level would, and tells the page so as the browser does.
export function layOutRowsAgain(table, height) {
  bodyRowHeights[table] = height;
  window.dispatchEvent(new Event('resize'));
}

function heightOf(element) {
  const table = [...document.querySelectorAll('table')].indexOf(element.closest('table'));
  if (element.tagName === 'THEAD') return ROW_HEIGHTS[table];
  if (isSpacer(element)) return parseFloat(element.cells[0].style.height);
  return bodyRowHeights[table];
}

function box(top, height) {
  return { x: 0, y: top, left: 0, top, width: 800, right: 800, height, bottom: top + height };
}

// The box of a row of a table in a scroll container: below the rows before
// it, the header row as high as the header.
function rowBox(row) {
  const table = row.closest('table');
  let top = -table.parentElement.scrollTop;
  for (const other of table.rows) {
    const height = heightOf(other.parentElement.tagName === 'THEAD' ? other.parentElement : other);
    if (other === row) return box(top, height);
    top += height;
  }
  return box(top, 0);
}

export function layOutTables() {
  bodyRowHeights = [...ROW_HEIGHTS];
  const unlaid = Element.prototype.getBoundingClientRect;
  vi.spyOn(Element.prototype, 'getBoundingClientRect').mockImplementation(function getBoundingClientRect() {
    if (isScrollContainer(this)) return box(0, VIEWPORT_HEIGHT);
    if (this.tagName === 'TR' && this.closest('table')?.parentElement?.classList.contains('overflow-auto')) return rowBox(this);
    return unlaid.call(this);
  });
  vi.spyOn(Element.prototype, 'clientHeight', 'get').mockImplementation(function clientHeight() {
    return isScrollContainer(this) ? VIEWPORT_HEIGHT : 0;
  });
  vi.spyOn(Element.prototype, 'clientWidth', 'get').mockImplementation(function clientWidth() {
    return isScrollContainer(this) ? 800 : 0;
  });
  vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockImplementation(function offsetHeight() {
    return this.tagName === 'TR' || this.tagName === 'THEAD' ? heightOf(this) : 0;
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
