import { Suspense, lazy, useId, useState } from 'react';
import ApprovalChange from './ApprovalChange.jsx';
import { DecisionButtons, ReasonField, useReasonedDecision } from './DecisionForm.jsx';
import FindingsList from './FindingsList.jsx';
import FormatToggle, { useFormattedView } from './FormatToggle.jsx';
import HighlightedQuery from './HighlightedQuery.jsx';
import { withInvisibleMarks } from '../parts/InvisibleMarks.jsx';
import ModalBox from './ModalBox.jsx';
import { isLevel } from '../parts/RiskBadge.jsx';
import { QUIET_COLOURS } from '../parts/buttonColours.js';
import { CLOSE, CLOSE_TIP, DETAIL_HEADING, FORMATTED_IS_A_VIEW, REASON } from '../parts/texts.js';

// The effect's section comes in a script of its own, loaded when a target
// is first linked.
const EffectSection = lazy(() => import('./EffectSection.jsx'));

const CLOSE_CLASSES = `px-4 py-2 max-sm:px-3 max-sm:py-1 rounded ${QUIET_COLOURS}`;
const NO_DECISION = { decide: () => {}, saving: false, error: null };

// A query's full text in a modal box above the screen (ModalBox),
// highlighted, with its risk level and findings when the row carries them,
// and on demand formatted; the text is never shown less than five lines
// high, so that it can be read in the smallest box. `entry` is the row:
// {query[, risk, findings]}; an approved row whose text changed since its
// approval also carries {changedAfterApproval, approvedText}, and the box
// shows how the two differ; an entry of the decision log carries the
// reviewer's `reason`, shown under the text, and `facts`, what the log
// records of it, come before the text. With `decision` ({decide(approve,
// reason, shownPreview), saving, error}, for a pending row) the box offers
// the decision on the row with a reason. With `previewing` (a target
// database is linked) the box previews the query on it and shows what it
// would do ("Etkisi", EffectSection), the preview's findings among the
// others; a decision made while it shows the preview's lines names that
// preview by its number (`shownPreview`, null otherwise). Its two close
// buttons and Escape close it.
export default function QueryDetailDialog({ entry, onClose, decision = null, facts = null, previewing = false }) {
  const reasonId = useId();
  const view = useFormattedView(entry.query);
  const [preview, setPreview] = useState(null);
  // The number of the preview "Etkisi" shows, handed back with a decision
  // made while it is shown, so that the log keeps what the reviewer saw.
  const previewShown = previewing && Array.isArray(preview?.lines) && Number.isInteger(preview?.shown);
  const shownPreview = previewShown ? preview.shown : null;
  const form = useReasonedDecision(
    decision
      ? { ...decision, decide: (approve, reason) => decision.decide(approve, reason, shownPreview) }
      : NO_DECISION,
  );
  const changed = entry.changedAfterApproval === true && typeof entry.approvedText === 'string';
  const reason = typeof entry.reason === 'string' && entry.reason !== '' ? entry.reason : null;
  const previewFindings = Array.isArray(preview?.findings) ? preview.findings : [];
  // The process's level of the text with the preview's findings.
  const level = previewing && isLevel(preview?.level) ? preview.level : entry.risk;
  const closeButton = (
    <button className={CLOSE_CLASSES} title={CLOSE_TIP} onClick={onClose}>
      {CLOSE}
    </button>
  );

  return (
    <ModalBox
      heading={DETAIL_HEADING}
      headerEnd={
        <button className="px-2 text-gray-600 hover:text-gray-700" aria-label={CLOSE} title={CLOSE_TIP} onClick={onClose}>
          ✕
        </button>
      }
      onClose={onClose}
      bodyClasses="bg-gray-50"
      footer={decision ? <DecisionButtons form={form}>{closeButton}</DecisionButtons> : closeButton}
    >
      {facts}
      {isLevel(entry.risk) && (
        <FindingsList level={level} findings={[...(entry.findings ?? []), ...(previewing ? previewFindings : [])]} />
      )}
      <div className="flex flex-wrap gap-3 items-center">
        <FormatToggle view={view} />
        {view.formatted && <p className="text-sm text-gray-600">{FORMATTED_IS_A_VIEW}</p>}
      </div>
      <pre className="whitespace-pre-wrap font-mono text-sm min-h-[5lh]">
        <HighlightedQuery text={view.text} />
      </pre>
      {previewing && (
        <Suspense fallback={null}>
          <EffectSection query={entry.query} onPreview={setPreview} />
        </Suspense>
      )}
      {changed && <ApprovalChange approvedText={entry.approvedText} query={entry.query} />}
      {reason !== null && (
        <section aria-labelledby={reasonId} className="space-y-4">
          <h3 id={reasonId} className="font-semibold">
            {REASON}
          </h3>
          <p className="whitespace-pre-wrap text-sm">{withInvisibleMarks(reason)}</p>
        </section>
      )}
      {decision && <ReasonField form={form} />}
    </ModalBox>
  );
}
