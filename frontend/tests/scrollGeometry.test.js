// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { EXACT_TOP, MAX_DRAWN_HEIGHT, scrollGeometry } from '../src/parts/scrollGeometry.js';

describe('scroll geometry', () => {
  it.each([
    ['an empty list', 0],
    ['a list shorter than its view', 300],
    ['a list just at the cap', MAX_DRAWN_HEIGHT],
  ])('draws %s at its own height and scrolls it one to one', (_, listHeight) => {
    const geometry = scrollGeometry({ listHeight, headHeight: 50, viewportHeight: 400 });
    expect(geometry.drawnHeight).toBe(listHeight);
    for (const offset of [0, 1234, listHeight]) {
      expect(geometry.toList(offset)).toBe(offset);
      expect(geometry.toScroll(offset)).toBe(offset);
    }
  });

  // A million rows of 53 px, under a header of 52 px, in a view of 420 px.
  const tall = { listHeight: 53_000_000, headHeight: 52, viewportHeight: 420 };
  const scrollEnd = tall.headHeight + MAX_DRAWN_HEIGHT - tall.viewportHeight;
  const listEnd = tall.headHeight + tall.listHeight - tall.viewportHeight;

  it('caps a taller list and stretches the scroll range onto the whole list', () => {
    const geometry = scrollGeometry(tall);
    expect(geometry.drawnHeight).toBe(MAX_DRAWN_HEIGHT);
    expect(geometry.toList(scrollEnd)).toBeCloseTo(listEnd, 3);
    expect(geometry.toScroll(listEnd)).toBeCloseTo(scrollEnd, 3);
    expect(geometry.stretch).toBeCloseTo((listEnd - EXACT_TOP) / (scrollEnd - EXACT_TOP), 9);
  });

  it('keeps the top of a capped list one to one, and both mappings increasing and inverse', () => {
    const geometry = scrollGeometry(tall);
    for (const offset of [0, 1, EXACT_TOP / 2, EXACT_TOP]) expect(geometry.toList(offset)).toBe(offset);
    let previous = -1;
    for (let offset = 0; offset <= scrollEnd; offset += scrollEnd / 97) {
      const list = geometry.toList(offset);
      expect(list).toBeGreaterThan(previous);
      expect(geometry.toScroll(list)).toBeCloseTo(offset, 3);
      previous = list;
    }
  });
});
