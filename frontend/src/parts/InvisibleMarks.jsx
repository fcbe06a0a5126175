import { INVISIBLE_MARK_TITLE, invisibleMark } from './texts.js';

// Characters that draw nothing or change how the text around them is drawn,
// as ranges of code points. Left in the text, they make it read differently
// from what it says.
const INVISIBLE_RANGES = [
  [0x0000, 0x0000], // NUL
  [0x00ad, 0x00ad], // soft hyphen
  [0x061c, 0x061c], // Arabic letter mark
  [0x180e, 0x180e], // Mongolian vowel separator
  [0x200b, 0x200f], // zero-width space, joiners, direction marks
  [0x202a, 0x202e], // direction embeddings and overrides
  [0x2060, 0x2064], // word joiner, invisible operators
  [0x2066, 0x2069], // direction isolates
  [0x206a, 0x206f], // deprecated shaping and digit controls
  [0xfeff, 0xfeff], // byte order mark, zero-width no-break space
  [0xfff9, 0xfffb], // interlinear annotation controls
  [0xe0000, 0xe007f], // tag characters
];
const escaped = (codePoint) => `\\u{${codePoint.toString(16)}}`;
const INVISIBLE = new RegExp(`[${INVISIBLE_RANGES.map(([a, b]) => `${escaped(a)}-${escaped(b)}`).join('')}]`, 'gu');

export const MARK_CLASSES = 'bg-red-100 text-red-800 rounded';

// U+XXXX, as the character is named in Unicode's charts.
export function codePointName(character) {
  return `U+${character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`;
}

// `text` with every invisible character replaced by a visible mark that
// names it: the character itself is not kept, so it cannot reorder or hide
// the text around it. The mark is text, so a screen reader reads it out too.
export function withInvisibleMarks(text) {
  const parts = [];
  let from = 0;
  for (const match of text.matchAll(INVISIBLE)) {
    if (match.index > from) parts.push(text.slice(from, match.index));
    parts.push(
      <span key={match.index} className={MARK_CLASSES} title={INVISIBLE_MARK_TITLE}>
        {invisibleMark(codePointName(match[0]))}
      </span>,
    );
    from = match.index + match[0].length;
  }
  if (from < text.length) parts.push(text.slice(from));
  return parts;
}
