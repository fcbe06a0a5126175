import { useId } from 'react';
import { RiskBadge } from '../parts/RiskBadge.jsx';
import { findingTitle, useFindingTexts } from '../api/findingTexts.js';
import { FINDINGS_HEADING, NO_FINDINGS, RISK_LEVEL } from '../parts/texts.js';

// A query's risk level and what set it: each finding by its title and the
// sentence that explains it, in the process's words.
export default function FindingsList({ level, findings }) {
  const texts = useFindingTexts();
  const headingId = useId();
  return (
    <section aria-labelledby={headingId}>
      <div className="flex justify-between items-center mb-2">
        <h3 id={headingId} className="font-semibold">
          {FINDINGS_HEADING}
        </h3>
        <p className="text-sm">
          {RISK_LEVEL} <RiskBadge level={level} />
        </p>
      </div>
      {findings.length === 0 ? (
        <p className="text-sm">{NO_FINDINGS}</p>
      ) : (
        <ul className="list-disc pl-5 text-sm">
          {findings.map((code, k) => (
            <li key={`${k}.${code}`}>
              <span className="font-semibold">{findingTitle(texts, code)}</span>
              {texts[code]?.sentence ? `: ${texts[code].sentence}` : null}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
