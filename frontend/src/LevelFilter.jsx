import { COUNT_UNKNOWN, EVERY_LEVEL, LEVEL_FILTER, LEVEL_WORDS, levelChoice } from './texts.js';
import { ALL_LEVELS } from './useReviewLists.js';

const CHOICE_CLASSES = 'px-3 py-1 rounded shadow text-sm font-medium';
const CHOSEN_CLASSES = 'bg-blue-600 text-white';
const OTHER_CLASSES = 'bg-white text-gray-700 hover:bg-gray-50';

// A toggle button among the filters, pressed or not.
export const toggleClasses = (pressed) => `${CHOICE_CLASSES} ${pressed ? CHOSEN_CLASSES : OTHER_CLASSES}`;

// The choice of which pending queries to list: all of them, or those of one
// risk level, each choice with its number of queries in the queue, or among
// those the search and the shape select (`levels`: {high, moderate, low}).
// A group of toggle buttons, the chosen one pressed. Before any counts are
// known (`levels` null) the buttons hold their place, each count shown as
// COUNT_UNKNOWN, so that nothing moves under the pointer when they come.
export default function LevelFilter({ levels, chosen, onChoose }) {
  const countOf = (level) => (levels ? levels[level] : COUNT_UNKNOWN);
  const total = levels ? levels.high + levels.moderate + levels.low : COUNT_UNKNOWN;
  const choices = [
    [ALL_LEVELS, EVERY_LEVEL, total],
    ...Object.entries(LEVEL_WORDS).map(([level, word]) => [level, word, countOf(level)]),
  ];
  return (
    <div role="group" aria-label={LEVEL_FILTER} className="flex flex-wrap gap-2">
      {choices.map(([level, word, count]) => (
        <button
          key={level}
          aria-pressed={level === chosen}
          className={toggleClasses(level === chosen)}
          onClick={() => onChoose(level)}
        >
          {levelChoice(word, count)}
        </button>
      ))}
    </div>
  );
}
