import { CLEAR_SEARCH, SEARCH } from '../parts/texts.js';

const FIELD_CLASSES = 'flex flex-1 min-w-0 items-center gap-2 text-sm text-gray-700';
const INPUT_CLASSES = 'flex-1 min-w-0 border border-gray-500 rounded px-2 py-1 bg-white';
const CLEAR_CLASSES = 'px-3 py-1 rounded bg-gray-200 text-gray-700 hover:bg-gray-300 text-sm';

// The search over the query texts, above the tables: `text` is what is
// typed, `onSearch(text)` is told every change. Escape in the box, or the
// clear button next to it, ends the search; the focus stays in the box.
// `inputRef` is given the box, for the key that brings the focus to it.
export default function SearchBox({ inputRef, text, onSearch }) {
  function endSearch() {
    onSearch('');
    inputRef.current.focus();
  }
  function onKeyDown(event) {
    if (event.key !== 'Escape' || text === '') return;
    event.preventDefault();
    endSearch();
  }
  return (
    <div role="search" className="flex flex-wrap items-center gap-2 mb-2">
      <label className={FIELD_CLASSES}>
        {SEARCH}
        <input
          ref={inputRef}
          type="search"
          className={INPUT_CLASSES}
          value={text}
          onChange={(event) => onSearch(event.target.value)}
          onKeyDown={onKeyDown}
        />
      </label>
      {text !== '' && (
        <button className={CLEAR_CLASSES} onClick={endSearch}>
          {CLEAR_SEARCH}
        </button>
      )}
    </div>
  );
}
