import { withInvisibleMarks } from '../parts/InvisibleMarks.jsx';
import QueryText from '../parts/QueryText.jsx';
import { RiskBadge, isLevel } from '../parts/RiskBadge.jsx';
import { localTime } from './historyFilter.js';
import { FIXED_TABLE_CLASSES, ListTable } from '../parts/tableParts.jsx';
import { QUERY_COLUMN } from '../parts/texts.js';
import {
  ACTION_COLUMN,
  ACTION_WORDS,
  FILE_COLUMN,
  NO_DECISIONS,
  OUTCOME_WORDS,
  REASON_COLUMN,
  REVIEWER_COLUMN,
  TIME_COLUMN,
} from './historyTexts.js';

// One line of text-sm with py-2 above and below, and the divider, as WebKit
// draws it.
export const HISTORY_ROW_HEIGHT = 37;

const COLUMNS = 6;
// The columns share the table's width as its header cells set it, whatever
// the entries hold: the time as wide as its text, the action as its usual
// words, the query a quarter of the table, and the others share the rest.
// A text longer than its cell is cut short, and shown whole as the cell's
// title (and in the entry's dialog). The table is never narrower than its
// header's words need, so that in a narrow view (a large zoom) the header
// cells keep apart and over their columns, and the table, header and rows
// together, scrolls sideways in its box.
const HISTORY_TABLE_CLASSES = `${FIXED_TABLE_CLASSES} min-w-[52rem]`;
const HEAD_CELL_CLASSES = 'px-2 py-2 border-b';
const CELL_CLASSES = 'px-2 py-2 text-sm cursor-pointer truncate';

// The decision log's entries, newest first: when, who, what was done (with
// its outcome when it is not a plain one), in which file, the query on one
// line after its risk level, and the reason.
// A click on an entry, or Enter or Space on its query, opens it
// (`onOpen(entry)`).
export default function HistoryTable({ entries, onOpen }) {
  return (
    <ListTable
      listing={entries}
      tableClasses={HISTORY_TABLE_CLASSES}
      rowHeight={HISTORY_ROW_HEIGHT}
      columns={COLUMNS}
      emptyText={NO_DECISIONS}
      headCells={
        <>
          <th className={`${HEAD_CELL_CLASSES} w-48`}>{TIME_COLUMN}</th>
          <th className={HEAD_CELL_CLASSES}>{REVIEWER_COLUMN}</th>
          <th className={`${HEAD_CELL_CLASSES} w-32`}>{ACTION_COLUMN}</th>
          <th className={HEAD_CELL_CLASSES}>{FILE_COLUMN}</th>
          <th className={`${HEAD_CELL_CLASSES} w-1/4`}>{QUERY_COLUMN}</th>
          <th className={HEAD_CELL_CLASSES}>{REASON_COLUMN}</th>
        </>
      }
      renderCells={(entry, { controlProps }) => {
        const open = () => onOpen(entry);
        const reviewer = `${entry.user}@${entry.host}`;
        const outcome = OUTCOME_WORDS[entry.outcome];
        const actionWord = ACTION_WORDS[entry.action] ?? entry.action;
        const action = outcome ? `${actionWord} (${outcome})` : actionWord;
        const reason = entry.reason ?? '';
        return (
          <>
            <td className={CELL_CLASSES} onClick={open}>
              {localTime(entry.timeMs)}
            </td>
            <td className={CELL_CLASSES} title={reviewer} onClick={open}>
              {reviewer}
            </td>
            <td className={CELL_CLASSES} title={action} onClick={open}>
              {action}
            </td>
            <td className={CELL_CLASSES} title={entry.filePath} onClick={open}>
              {entry.fileName}
            </td>
            <td className={`${CELL_CLASSES} font-mono text-gray-700`} onClick={open}>
              {isLevel(entry.risk) && (
                <span className="mr-2 font-sans">
                  <RiskBadge level={entry.risk} />
                </span>
              )}
              <QueryText query={entry.query} onOpen={open} controlProps={controlProps(0)} />
            </td>
            <td className={CELL_CLASSES} title={reason} onClick={open}>
              {withInvisibleMarks(reason)}
            </td>
          </>
        );
      }}
    />
  );
}
