import { useCallback, useEffect, useState } from 'react';
import QueryText from '../parts/QueryText.jsx';
import { RiskCell } from '../parts/RiskBadge.jsx';
import { APPROVE_COLOURS, REJECT_COLOURS } from '../parts/buttonColours.js';
import { CELL_CLASSES, FIXED_TABLE_CLASSES, ListTable } from '../parts/tableParts.jsx';
import {
  ACTIONS_COLUMN,
  APPROVE,
  APPROVE_TIP,
  EFFECT_COLUMN,
  EFFECT_PENDING,
  NO_PENDING,
  QUERY_COLUMN,
  REJECT,
  REJECT_TIP,
  RISK_COLUMN,
} from '../parts/texts.js';

// The decision buttons' line (28 px) with p-4 above and below, and the divider.
export const PENDING_ROW_HEIGHT = 61;

// A decision button while its row's decision is being saved: busy, and
// closed to another click.
const waitingWhile = (saving) => ({ disabled: saving, 'aria-busy': saving || undefined });
const DECISION_CLASSES = 'px-3 max-sm:px-2 py-1 text-white rounded text-sm';

// A query's effect on the target in short ("10 satır", "tümü: 100", "hata",
// "—"), or "…" until the process has told it, read out as being worked out.
function ShortEffect({ short }) {
  if (short !== undefined) return short;
  return (
    <>
      <span aria-hidden="true">…</span>
      <span className="sr-only">{EFFECT_PENDING}</span>
    </>
  );
}

// The effect's own column, which a narrow view (a small window, or a large
// zoom) has no room for: there the effect is a line under the query's text
// instead (EffectLine), named by the column's name.
const EFFECT_COLUMN_CLASSES = `${CELL_CLASSES} w-32 max-sm:hidden`;

function EffectCell({ short }) {
  return (
    <td className={`${EFFECT_COLUMN_CLASSES} truncate text-sm text-gray-700`} title={short}>
      <ShortEffect short={short} />
    </td>
  );
}

function EffectLine({ short }) {
  return (
    <span className="hidden max-sm:block font-sans text-gray-700">
      <span className="sr-only">{`${EFFECT_COLUMN}: `}</span>
      <ShortEffect short={short} />
    </span>
  );
}

// `queries` as the table reads it, with the texts of the rows it shows told
// to `effects.showing` each time they change: those in view, and those that
// come in while they are.
function useRowsInView(queries, effects) {
  const [view, setView] = useState(null);
  const { onView } = queries;
  const seen = useCallback(
    (first, last) => {
      onView(first, last);
      setView({ first, last });
    },
    [onView],
  );
  useEffect(() => {
    if (effects === null || view === null) return;
    const texts = [];
    for (let index = view.first; index <= view.last; index += 1) {
      const entry = queries.entryAt(index);
      if (typeof entry?.query === 'string') texts.push(entry.query);
    }
    effects.showing(texts);
  });
  return effects === null ? queries : { ...queries, onView: seen };
}

// Queries that wait for a decision: the text on one line, cut short, its
// risk, with a target database its effect in short (`effects`,
// useShortEffects; null without a target, and then no column), and the two
// decision buttons, which wait while the row's decision is being saved
// (`isSaving(entry)`) and hand `onDecide` the number of the preview whose
// short form the row shows (null while it shows none), for the log to keep
// what the reviewer saw. The risk, the effect and the buttons keep their
// columns' widths whatever the window's: the text takes what is left, so
// that at any zoom the buttons stay in the window.
export default function PendingTable({ queries, onShowDetail, onDecide, isSaving, effects = null }) {
  const listing = useRowsInView(queries, effects);
  const decide = (entry, approve) => onDecide(entry, approve, effects?.shownOf(entry.query) ?? null);
  return (
    <ListTable
      listing={listing}
      rowHeight={PENDING_ROW_HEIGHT}
      emptyText={NO_PENDING}
      tableClasses={FIXED_TABLE_CLASSES}
      columns={effects === null ? 3 : 4}
      headCells={
        <>
          <th className={`${CELL_CLASSES} border-b`}>{QUERY_COLUMN}</th>
          <th className={`${CELL_CLASSES} border-b w-32 max-sm:w-20`}>{RISK_COLUMN}</th>
          {effects !== null && <th className={`${EFFECT_COLUMN_CLASSES} border-b`}>{EFFECT_COLUMN}</th>}
          <th className={`${CELL_CLASSES} border-b w-48 max-sm:w-40 text-center`}>{ACTIONS_COLUMN}</th>
        </>
      }
      renderCells={(entry, { controlProps }) => (
        <>
          <td
            className={`${CELL_CLASSES} cursor-pointer truncate font-mono text-sm text-gray-700`}
            onClick={() => onShowDetail(entry)}
          >
            <QueryText query={entry.query} onOpen={() => onShowDetail(entry)} controlProps={controlProps(0)} />
            {effects !== null && <EffectLine short={effects.shortOf(entry.query)} />}
          </td>
          <RiskCell entry={entry} />
          {effects !== null && <EffectCell short={effects.shortOf(entry.query)} />}
          <td className={`${CELL_CLASSES} flex gap-2 justify-center`}>
            <button
              className={`${DECISION_CLASSES} ${APPROVE_COLOURS}`}
              title={APPROVE_TIP}
              onClick={() => decide(entry, true)}
              {...waitingWhile(isSaving(entry))}
              {...controlProps(1)}
            >
              {APPROVE}
            </button>
            <button
              className={`${DECISION_CLASSES} ${REJECT_COLOURS}`}
              title={REJECT_TIP}
              onClick={() => decide(entry, false)}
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
