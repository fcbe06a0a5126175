import QueryText from './QueryText.jsx';
import { RiskCell } from './RiskBadge.jsx';
import { ListTable } from './tableParts.jsx';
import { ID_COLUMN, NO_APPROVED, QUERY_COLUMN, RISK_COLUMN } from './texts.js';

// One line of monospaced text-sm with p-4 above and below, and the divider,
// as WebKit draws it.
export const APPROVED_ROW_HEIGHT = 57;

// Queries already approved: the full text, wrapped, its risk and the row's id.
export default function ApprovedTable({ queries, onShowDetail }) {
  return (
    <ListTable
      listing={queries}
      rowHeight={APPROVED_ROW_HEIGHT}
      emptyText={NO_APPROVED}
      headCells={
        <>
          <th className="p-4 border-b">{QUERY_COLUMN}</th>
          <th className="p-4 border-b w-32">{RISK_COLUMN}</th>
          <th className="p-4 border-b w-24">{ID_COLUMN}</th>
        </>
      }
      renderCells={(entry, { controlProps }) => (
        <>
          <td className="p-4 cursor-pointer font-mono text-sm text-gray-700" onClick={() => onShowDetail(entry)}>
            <QueryText query={entry.query} onOpen={() => onShowDetail(entry)} controlProps={controlProps(0)} />
          </td>
          <RiskCell entry={entry} />
          <td className="p-4 text-gray-400 text-sm">{entry.id}</td>
        </>
      )}
    />
  );
}
