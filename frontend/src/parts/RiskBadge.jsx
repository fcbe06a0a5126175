import { useFindingTexts, findingTitle } from '../api/findingTexts.js';
import { CELL_CLASSES } from './tableParts.jsx';
import { LEVEL_WORDS, riskName } from './texts.js';

// Each level in its colour, always together with its word.
const LEVEL_CLASSES = {
  high: 'bg-red-100 text-red-800',
  moderate: 'bg-amber-100 text-amber-800',
  low: 'bg-gray-100 text-gray-700',
};
const BADGE_CLASSES = 'px-2 rounded text-sm font-semibold';

export const isLevel = (level) => Object.hasOwn(LEVEL_WORDS, level);

// A risk level as a coloured word. The badge keeps to one text line, so a
// row that shows it is no higher than one without.
export function RiskBadge({ level }) {
  return <span className={`${BADGE_CLASSES} ${LEVEL_CLASSES[level]}`}>{LEVEL_WORDS[level]}</span>;
}

// A table row's risk cell: the level's badge on one line of small text, no
// higher than a line of the query's text, named for assistive technology by
// the level and the first finding. A row that carries no known level (a
// process that does not assess rows) leaves the cell empty.
export function RiskCell({ entry }) {
  const texts = useFindingTexts();
  if (!isLevel(entry.risk)) return <td className={CELL_CLASSES} />;
  const first = entry.findings?.[0];
  const name = riskName(LEVEL_WORDS[entry.risk], first === undefined ? undefined : findingTitle(texts, first));
  return (
    <td className={`${CELL_CLASSES} whitespace-nowrap text-sm`} aria-label={name} title={name}>
      <RiskBadge level={entry.risk} />
    </td>
  );
}
