import { useId } from 'react';
import FactList from '../dialogs/FactList.jsx';
import { localTime } from './historyFilter.js';
import { LOGGED_EFFECT, LOGGED_EFFECT_TARGET, LOGGED_TARGET_TIME } from './historyTexts.js';

// The preview the reviewer saw when deciding, as the log kept it with the
// decision: the lines "Etkisi" showed, worded again by the process, then
// the target database they were found on and the time its file bore then,
// the state of the target the preview was made of. `effect` is the entry's
// {lines, target, targetModifiedMs}.
export default function LoggedEffect({ effect }) {
  const headingId = useId();
  return (
    <section aria-labelledby={headingId} className="space-y-2">
      <h3 id={headingId} className="font-semibold">
        {LOGGED_EFFECT}
      </h3>
      <ul className="list-disc pl-5 text-sm">
        {effect.lines.map((line, index) => (
          <li key={index}>{line}</li>
        ))}
      </ul>
      <FactList
        facts={[
          [LOGGED_EFFECT_TARGET, effect.target],
          [LOGGED_TARGET_TIME, localTime(effect.targetModifiedMs)],
        ]}
      />
    </section>
  );
}
