import QueryText from '../parts/QueryText.jsx';
import { RiskCell } from '../parts/RiskBadge.jsx';
import { CELL_CLASSES, FIXED_TABLE_CLASSES, ListTable } from '../parts/tableParts.jsx';
import { CHANGED_AFTER_APPROVAL, ID_COLUMN, NO_APPROVED, QUERY_COLUMN, RISK_COLUMN } from '../parts/texts.js';

// One line of monospaced text-sm with p-4 above and below, and the divider,
// as WebKit draws it.
export const APPROVED_ROW_HEIGHT = 57;

// The mark of a row whose text changed after it was approved: a word on the
// line of the text, as high as a line of it, so that the row keeps its
// height.
const CHANGED_CLASSES = 'mr-2 px-2 rounded font-sans font-semibold bg-amber-100 text-amber-800';

// Queries already approved: the full text, wrapped, its risk and the row's
// id; before the text, a mark when the text is no longer the one approved.
export default function ApprovedTable({ queries, onShowDetail }) {
  return (
    <ListTable
      listing={queries}
      rowHeight={APPROVED_ROW_HEIGHT}
      emptyText={NO_APPROVED}
      tableClasses={FIXED_TABLE_CLASSES}
      headCells={
        <>
          <th className={`${CELL_CLASSES} border-b`}>{QUERY_COLUMN}</th>
          <th className={`${CELL_CLASSES} border-b w-32 max-sm:w-20`}>{RISK_COLUMN}</th>
          <th className={`${CELL_CLASSES} border-b w-24 max-sm:w-16`}>{ID_COLUMN}</th>
        </>
      }
      renderCells={(entry, { controlProps }) => (
        <>
          <td className={`${CELL_CLASSES} cursor-pointer break-words font-mono text-sm text-gray-700`} onClick={() => onShowDetail(entry)}>
            {entry.changedAfterApproval === true && <span className={CHANGED_CLASSES}>{CHANGED_AFTER_APPROVAL}</span>}
            <QueryText query={entry.query} onOpen={() => onShowDetail(entry)} controlProps={controlProps(0)} />
          </td>
          <RiskCell entry={entry} />
          <td className={`${CELL_CLASSES} break-all text-gray-600 text-sm`}>{entry.id}</td>
        </>
      )}
    />
  );
}
