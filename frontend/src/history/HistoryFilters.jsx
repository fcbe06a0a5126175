import { isReadableDay } from './historyFilter.js';
import {
  ACTION_COLUMN,
  ACTION_WORDS,
  DAY_FORMAT,
  DAY_FORMAT_TIP,
  EVERY_ACTION,
  FROM_DATE,
  HISTORY_FILTERS,
  ONLY_THIS_FILE,
  TEXT_FILTER,
  UNTIL_DATE,
} from './historyTexts.js';

const FIELD_CLASSES = 'flex flex-col gap-2 text-sm text-gray-700';
const CONTROL_CLASSES = 'border border-gray-500 rounded px-2 py-1 bg-white';

// The history's filters, as the user set them: `filters` is {action,
// fromDay, untilDay, text, onlyThisFile} (useDecisionHistory lists by them);
// `onChange(change)` is told each change as the fields that change.
export default function HistoryFilters({ filters, onChange }) {
  const field = (name) => (event) => onChange({ [name]: event.target.value });
  // A day field is a text field read in Turkish order; a text that is no day
  // yet sets no bound and is marked for the screen reader.
  const dayField = (name) => (
    <input
      type="text"
      inputMode="numeric"
      placeholder={DAY_FORMAT}
      title={DAY_FORMAT_TIP}
      aria-invalid={!isReadableDay(filters[name])}
      className={CONTROL_CLASSES}
      value={filters[name]}
      onChange={field(name)}
    />
  );
  return (
    <div role="group" aria-label={HISTORY_FILTERS} className="flex flex-wrap items-end gap-3 mb-6">
      <label className={FIELD_CLASSES}>
        {ACTION_COLUMN}
        <select className={CONTROL_CLASSES} value={filters.action} onChange={field('action')}>
          <option value="">{EVERY_ACTION}</option>
          {Object.entries(ACTION_WORDS).map(([action, word]) => (
            <option key={action} value={action}>
              {word}
            </option>
          ))}
        </select>
      </label>
      <label className={FIELD_CLASSES}>
        {FROM_DATE}
        {dayField('fromDay')}
      </label>
      <label className={FIELD_CLASSES}>
        {UNTIL_DATE}
        {dayField('untilDay')}
      </label>
      <label className={FIELD_CLASSES}>
        {TEXT_FILTER}
        <input type="search" className={CONTROL_CLASSES} value={filters.text} onChange={field('text')} />
      </label>
      <label className="flex items-center gap-2 text-sm text-gray-700 py-1">
        <input
          type="checkbox"
          checked={filters.onlyThisFile}
          onChange={(event) => onChange({ onlyThisFile: event.target.checked })}
        />
        {ONLY_THIS_FILE}
      </label>
    </div>
  );
}
