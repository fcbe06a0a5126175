import FactList from '../dialogs/FactList.jsx';
import LoggedEffect from './LoggedEffect.jsx';
import { localTime } from './historyFilter.js';
import { ACTION_COLUMN, ACTION_WORDS, ENTRY_FACTS, ENTRY_HASH, FILE_COLUMN, REVIEWER_COLUMN, SEQUENCE_NUMBER, TIME_COLUMN } from './historyTexts.js';

// What the decision log records of one of its entries, above its text in
// its dialog: when, who, what was done, on which file (its full path), and
// the entry's place in the log and its hash, by which it can be found and
// checked there; then, for a decision made with a preview on screen, what
// the preview showed (LoggedEffect).
export default function LogEntryFacts({ entry }) {
  return (
    <>
      <section aria-label={ENTRY_FACTS}>
        <FactList
          facts={[
            [TIME_COLUMN, localTime(entry.timeMs)],
            [REVIEWER_COLUMN, `${entry.user}@${entry.host}`],
            [ACTION_COLUMN, ACTION_WORDS[entry.action] ?? entry.action],
            [FILE_COLUMN, entry.filePath],
            [SEQUENCE_NUMBER, String(entry.seq)],
            [ENTRY_HASH, entry.hash ?? ''],
          ]}
        />
      </section>
      {Array.isArray(entry.effect?.lines) && <LoggedEffect effect={entry.effect} />}
    </>
  );
}
