import { withInvisibleMarks } from './InvisibleMarks.jsx';
import QueryText from './QueryText.jsx';
import { RiskBadge, isLevel } from './RiskBadge.jsx';
import { localTime } from './historyFilter.js';
import { ListTable } from './tableParts.jsx';
import {
  ACTION_COLUMN,
  ACTION_WORDS,
  FILE_COLUMN,
  NO_DECISIONS,
  QUERY_COLUMN,
  REASON_COLUMN,
  REVIEWER_COLUMN,
  TIME_COLUMN,
} from './texts.js';

// One line of text-sm with py-2 above and below, and the divider; the rows
// are measured as they are drawn.
export const HISTORY_ROW_HEIGHT = 41;

const COLUMNS = 6;
const HEAD_CELL_CLASSES = 'px-2 py-2 border-b';
const CELL_CLASSES = 'px-2 py-2 text-sm cursor-pointer';

// The decision log's entries, newest first: when, who, what was done, in
// which file, the query on one line after its risk level, and the reason.
// A click on an entry, or Enter or Space on its query, opens it
// (`onOpen(entry)`).
export default function HistoryTable({ entries, onOpen }) {
  return (
    <ListTable
      listing={entries}
      rowHeight={HISTORY_ROW_HEIGHT}
      columns={COLUMNS}
      emptyText={NO_DECISIONS}
      headCells={
        <>
          <th className={HEAD_CELL_CLASSES}>{TIME_COLUMN}</th>
          <th className={HEAD_CELL_CLASSES}>{REVIEWER_COLUMN}</th>
          <th className={HEAD_CELL_CLASSES}>{ACTION_COLUMN}</th>
          <th className={HEAD_CELL_CLASSES}>{FILE_COLUMN}</th>
          <th className={HEAD_CELL_CLASSES}>{QUERY_COLUMN}</th>
          <th className={HEAD_CELL_CLASSES}>{REASON_COLUMN}</th>
        </>
      }
      renderCells={(entry, { controlProps }) => {
        const open = () => onOpen(entry);
        const reviewer = `${entry.user}@${entry.host}`;
        return (
          <>
            <td className={`${CELL_CLASSES} whitespace-nowrap`} onClick={open}>
              {localTime(entry.timeMs)}
            </td>
            <td className={`${CELL_CLASSES} truncate max-w-32`} title={reviewer} onClick={open}>
              {reviewer}
            </td>
            <td className={`${CELL_CLASSES} whitespace-nowrap`} onClick={open}>
              {ACTION_WORDS[entry.action] ?? entry.action}
            </td>
            <td className={`${CELL_CLASSES} truncate max-w-32`} title={entry.filePath} onClick={open}>
              {entry.fileName}
            </td>
            <td className={`${CELL_CLASSES} truncate max-w-xs font-mono text-gray-700`} onClick={open}>
              {isLevel(entry.risk) && (
                <span className="mr-2 font-sans">
                  <RiskBadge level={entry.risk} />
                </span>
              )}
              <QueryText query={entry.query} onOpen={open} controlProps={controlProps(0)} />
            </td>
            <td className={`${CELL_CLASSES} truncate max-w-48`} onClick={open}>
              {withInvisibleMarks(entry.reason ?? '')}
            </td>
          </>
        );
      }}
    />
  );
}
