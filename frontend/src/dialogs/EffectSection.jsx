import { useEffect, useId } from 'react';
import {
  AFTER,
  BEFORE,
  CHANGED_CELL,
  CHANGE_COLUMN,
  CHANGE_WORDS,
  DEPENDENT_CHANGE,
  EFFECT_FAILED,
  EFFECT_HEADING,
  EFFECT_LOADING,
  SAMPLE_ROWS,
} from './effectTexts.js';
import { usePreview } from '../hooks/usePreview.js';
import { FOCUS_RING_CLASSES } from '../parts/QueryText.jsx';

const CELL_CLASSES = 'border border-gray-300 px-2 py-1 text-left';
const CHANGED_CLASSES = 'border border-gray-300 px-2 py-1 text-left bg-amber-100 font-semibold';

// One value of a sample row: its text, or NULL in italics.
function Value({ value }) {
  return value === null ? <span className="italic">NULL</span> : value;
}

// A sample row's values on one line, the changed ones marked, for sight and
// for a screen reader alike.
function ValueCells({ values, changed }) {
  return values.map((value, column) => (
    <td key={column} className={changed[column] ? CHANGED_CLASSES : CELL_CLASSES}>
      <Value value={value} />
      {changed[column] && <span className="sr-only"> {CHANGED_CELL}</span>}
    </td>
  ));
}

function changeWords(row) {
  const words = CHANGE_WORDS[row.change] ?? row.change;
  return row.dependent ? `${DEPENDENT_CHANGE} ${words}` : words;
}

// The sample rows of one table: a deleted row shows its values before, an
// inserted one after, an updated one both, one line each. A table wider
// than the dialog scrolls in a box of its own, which the keyboard reaches
// by Tab (bringing it into view) and scrolls with the arrow keys.
function SampleTable({ sample }) {
  return (
    <div className={`overflow-auto ${FOCUS_RING_CLASSES}`} tabIndex={0} role="region" aria-label={`${SAMPLE_ROWS}: ${sample.table}`}>
      <table className="border-collapse text-sm">
        <caption className="text-left font-medium">{sample.table}</caption>
        <thead>
          <tr>
            <th scope="col" className={CELL_CLASSES}>
              {CHANGE_COLUMN}
            </th>
            {sample.columns.map((column) => (
              <th key={column} scope="col" className={CELL_CLASSES}>
                {column}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {sample.rows.flatMap((row, index) => {
            const lines = [];
            if (row.before.length > 0) lines.push([BEFORE, row.before]);
            if (row.after.length > 0) lines.push([AFTER, row.after]);
            return lines.map(([when, values]) => (
              <tr key={`${index}-${when}`}>
                <th scope="row" className={CELL_CLASSES}>
                  {`${changeWords(row)} · ${when}`}
                </th>
                <ValueCells values={values} changed={row.changed} />
              </tr>
            ));
          })}
        </tbody>
      </table>
    </div>
  );
}

// The detail dialog's "Etkisi": what `query` would do to the target
// database (usePreview), one line per table, the note on foreign keys, and
// under them the sample rows. `onPreview` hears of each answer, so that the
// dialog shows the preview's findings among the others; nothing shows when
// the process has no target after all.
export default function EffectSection({ query, onPreview }) {
  const headingId = useId();
  const samplesId = useId();
  const preview = usePreview(query);
  useEffect(() => onPreview(preview), [preview, onPreview]);
  if (preview?.none) return null;
  return (
    <section aria-labelledby={headingId} className="space-y-4">
      <h3 id={headingId} className="font-semibold">
        {EFFECT_HEADING}
      </h3>
      {preview === null && (
        <p className="text-sm text-gray-600" role="status">
          {EFFECT_LOADING}
        </p>
      )}
      {preview?.failed && <p className="text-sm text-red-800">{EFFECT_FAILED}</p>}
      {Array.isArray(preview?.lines) && (
        <>
          <ul className="list-disc pl-5 text-sm">
            {preview.lines.map((line, index) => (
              <li key={index}>{line}</li>
            ))}
          </ul>
          {preview.note && <p className="text-sm text-gray-600 italic">{preview.note}</p>}
          {preview.samples?.length > 0 && (
            <section aria-labelledby={samplesId} className="space-y-4">
              <h4 id={samplesId} className="font-medium">
                {SAMPLE_ROWS}
              </h4>
              {preview.samples.map((sample) => (
                <SampleTable key={sample.table} sample={sample} />
              ))}
            </section>
          )}
        </>
      )}
    </section>
  );
}
