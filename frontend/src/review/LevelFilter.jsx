import { COUNT_UNKNOWN, EVERY_LEVEL, EVERY_LEVEL_TIP, LEVEL_FILTER, LEVEL_WORDS, levelChoice, levelTip } from '../parts/texts.js';
import { ALL_LEVELS } from '../hooks/useReviewLists.js';
import { toggleClasses } from '../parts/buttonColours.js';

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
    [ALL_LEVELS, EVERY_LEVEL, total, EVERY_LEVEL_TIP],
    ...Object.entries(LEVEL_WORDS).map(([level, word]) => [level, word, countOf(level), levelTip(word)]),
  ];
  return (
    <div role="group" aria-label={LEVEL_FILTER} className="flex flex-wrap gap-2">
      {choices.map(([level, word, count, tip]) => (
        <button
          key={level}
          aria-pressed={level === chosen}
          className={toggleClasses(level === chosen)}
          title={tip}
          onClick={() => onChoose(level)}
        >
          {levelChoice(word, count)}
        </button>
      ))}
    </div>
  );
}
