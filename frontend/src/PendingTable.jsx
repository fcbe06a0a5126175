import QueryText from './QueryText.jsx';
import { RiskCell } from './RiskBadge.jsx';
import { ListTable } from './tableParts.jsx';
import { ACTIONS_COLUMN, APPROVE, NO_PENDING, QUERY_COLUMN, REJECT, RISK_COLUMN } from './texts.js';

// The decision buttons' line (28 px) with p-4 above and below, and the divider.
export const PENDING_ROW_HEIGHT = 61;

// A decision button while its row's decision is being saved: busy, and
// closed to another click.
const waitingWhile = (saving) => ({ disabled: saving, 'aria-busy': saving || undefined });

// Queries that wait for a decision: the text on one line, cut short, its
// risk, and the two decision buttons, which wait while the row's decision is
// being saved (`isSaving(entry)`).
export default function PendingTable({ queries, onShowDetail, onDecide, isSaving }) {
  return (
    <ListTable
      listing={queries}
      rowHeight={PENDING_ROW_HEIGHT}
      emptyText={NO_PENDING}
      headCells={
        <>
          <th className="p-4 border-b">{QUERY_COLUMN}</th>
          <th className="p-4 border-b w-32">{RISK_COLUMN}</th>
          <th className="p-4 border-b w-48 text-center">{ACTIONS_COLUMN}</th>
        </>
      }
      renderCells={(entry, { controlProps }) => (
        <>
          <td
            className="p-4 cursor-pointer truncate max-w-md font-mono text-sm text-gray-700"
            onClick={() => onShowDetail(entry)}
          >
            <QueryText query={entry.query} onOpen={() => onShowDetail(entry)} controlProps={controlProps(0)} />
          </td>
          <RiskCell entry={entry} />
          <td className="p-4 flex gap-2 justify-center">
            <button
              className="px-3 py-1 bg-green-500 text-white rounded hover:bg-green-600 text-sm"
              onClick={() => onDecide(entry, true)}
              {...waitingWhile(isSaving(entry))}
              {...controlProps(1)}
            >
              {APPROVE}
            </button>
            <button
              className="px-3 py-1 bg-red-500 text-white rounded hover:bg-red-600 text-sm"
              onClick={() => onDecide(entry, false)}
              {...waitingWhile(isSaving(entry))}
              {...controlProps(2)}
            >
              {REJECT}
            </button>
          </td>
        </>
      )}
    />
  );
}
