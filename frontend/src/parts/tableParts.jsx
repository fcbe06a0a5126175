import { useRowFocus } from './useRowFocus.js';
import { useRowWindow } from './useRowWindow.js';

// Pieces the tables of the page share.

export const TABLE_CLASSES = 'w-full text-left border-collapse';
// A table whose columns take the widths its header cells set, whatever its
// rows hold: a text longer than its cell is cut short or wrapped in it.
export const FIXED_TABLE_CLASSES = `${TABLE_CLASSES} table-fixed`;
// A cell's padding, smaller at the sides in a narrow view.
export const CELL_CLASSES = 'p-4 max-sm:px-2';
export const HEAD_CLASSES = 'bg-gray-100 text-gray-600 uppercase text-sm font-semibold';
export const BODY_CLASSES = 'divide-y divide-gray-200';
export const ROW_CLASSES = 'hover:bg-gray-50';
// Each table scrolls in a container of its own, so that a list of any
// length takes a bounded part of the screen.
export const SCROLL_CLASSES = 'overflow-auto max-h-[60vh]';
// The review screen's tables have three columns: the text, the risk and one
// of their own.
const COLUMNS = 3;

// The single row a table body holds while its list is empty.
export function EmptyRow({ text, columns = COLUMNS }) {
  return (
    <tr aria-rowindex={2}>
      <td colSpan={columns} className="p-4 text-center text-gray-500 italic">
        {text}
      </td>
    </tr>
  );
}

// Stands for the rows above or below the drawn ones, so that the scroll bar
// has the whole list's height. Assistive technology skips it: it learns each
// drawn row's place from aria-rowindex.
function SpacerRow({ height, columns }) {
  return (
    <tr aria-hidden="true">
      <td colSpan={columns} style={{ height }} />
    </tr>
  );
}

// What the row focus needs on the control `column` of row `index`.
function rowControlProps(index, column, tabIndexOf) {
  return { 'data-row': index, 'data-column': column, tabIndex: tabIndexOf(index, column) };
}

// Stands for a row of the list that has not been read yet: as high as a
// row, with nothing in it, so that nothing looks empty or moves when the
// row comes.
function PlaceholderRow({ index, height, measureRow, columns }) {
  return (
    <tr ref={measureRow} data-index={index} aria-rowindex={index + 2} aria-busy="true" className={ROW_CLASSES}>
      <td colSpan={columns} style={{ height }} />
    </tr>
  );
}

// A table of `listing` ({count, entryAt(index), onView(first,
// last)}), one row per entry, of which only the rows in and near the view
// are in the document; the table reports which rows those are, and draws a
// placeholder for each one whose entry has not been read yet. `headCells`
// are the header row's cells; `rowHeight` is the usual height of a row, in
// pixels, which rows not drawn are taken to have. The rows are walked by
// keys (useRowFocus): `renderCells(entry, focus)` gives an entry's cells,
// each control of the row with `focus.controlProps(column)`. The table has
// `columns` columns, three unless told, and the classes `tableClasses`; a
// `label`, when given, names it for assistive technology.
export function ListTable({
  listing,
  label,
  headCells,
  emptyText,
  renderCells,
  rowHeight,
  columns = COLUMNS,
  tableClasses = TABLE_CLASSES,
}) {
  const { count, entryAt, onView } = listing;
  const { scrollRef, headRef, rows, spaceBefore, spaceAfter, measureRow, scrollToIndex, holdRow, rowsPerPage } =
    useRowWindow(count, rowHeight, onView);
  const { containerProps, tabIndexOf } = useRowFocus({
    count,
    containerRef: scrollRef,
    scrollToIndex,
    holdRow,
    rowsPerPage,
    drawn: { first: rows[0]?.index ?? 0, last: rows.at(-1)?.index ?? 0 },
  });
  const empty = count === 0;
  return (
    <div ref={scrollRef} className={SCROLL_CLASSES} {...containerProps}>
      {/* The header row is row 1; body rows follow it. */}
      <table className={tableClasses} aria-label={label} aria-rowcount={1 + (empty ? 1 : count)}>
        <thead ref={headRef} className={HEAD_CLASSES}>
          <tr aria-rowindex={1}>{headCells}</tr>
        </thead>
        <tbody className={BODY_CLASSES}>
          {empty ? (
            <EmptyRow text={emptyText} columns={columns} />
          ) : (
            <>
              {spaceBefore > 0 && <SpacerRow height={spaceBefore} columns={columns} />}
              {rows.map(({ index, key }) => {
                const entry = entryAt(index);
                if (entry === undefined)
                  return (
                    <PlaceholderRow
                      key={key}
                      index={index}
                      height={rowHeight}
                      measureRow={measureRow}
                      columns={columns}
                    />
                  );
                return (
                  <tr key={key} ref={measureRow} data-index={index} aria-rowindex={index + 2} className={ROW_CLASSES}>
                    {renderCells(entry, { controlProps: (column) => rowControlProps(index, column, tabIndexOf) })}
                  </tr>
                );
              })}
              {spaceAfter > 0 && <SpacerRow height={spaceAfter} columns={columns} />}
            </>
          )}
        </tbody>
      </table>
    </div>
  );
}
