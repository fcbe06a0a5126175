import { diffWordsWithSpace } from 'diff';

// How `after` differs from `before`, word by word, white space included:
// jsdiff's parts, each {value, added, removed}, in the order of the text.
// The page imports this module only when a difference is to be shown, so
// the diff library is not part of the script the page loads first.
export function wordChanges(before, after) {
  return diffWordsWithSpace(before, after);
}
