import { Suspense, lazy, useId, useRef, useState } from 'react';
import ApprovalChange from './ApprovalChange.jsx';
import DecisionForm from './DecisionForm.jsx';
import FindingsList from './FindingsList.jsx';
import FormatToggle, { useFormattedView } from './FormatToggle.jsx';
import HighlightedQuery from './HighlightedQuery.jsx';
import { withInvisibleMarks } from './InvisibleMarks.jsx';
import { isLevel } from './RiskBadge.jsx';
import { CLOSE, DETAIL_HEADING, FORMATTED_IS_A_VIEW, REASON } from './texts.js';
import { useModalFocus } from './useModalFocus.js';

// The effect's section comes in a script of its own, loaded when a target
// is first linked.
const EffectSection = lazy(() => import('./EffectSection.jsx'));

// A query's full text in a modal box above the screen, highlighted, with its
// risk level and findings when the row carries them, and on demand
// formatted. `entry` is the row: {query[, risk, findings]}; an approved row
// whose text changed since its approval also carries
// {changedAfterApproval, approvedText}, and the box shows how the two
// differ; an entry of the decision log carries the reviewer's `reason`,
// shown under the text. With `decision` ({decide(approve, reason), saving,
// error}, for a pending row) the box offers the decision on the row with a
// reason (DecisionForm). Its two close buttons and Escape close it; the
// overlay swallows clicks; the focus stays in the box while it is open
// (useModalFocus). With `previewing` (a target database is linked) the box
// previews the query on it and shows what it would do ("Etkisi",
// EffectSection), the preview's findings among the others.
export default function QueryDetailDialog({ entry, onClose, decision = null, previewing = false }) {
  const headingId = useId();
  const reasonId = useId();
  const boxRef = useRef(null);
  useModalFocus(boxRef, onClose);
  const view = useFormattedView(entry.query);
  const changed = entry.changedAfterApproval === true && typeof entry.approvedText === 'string';
  const reason = typeof entry.reason === 'string' && entry.reason !== '' ? entry.reason : null;
  const [preview, setPreview] = useState(null);
  const previewFindings = Array.isArray(preview?.findings) ? preview.findings : [];
  // The process's level of the text with the preview's findings.
  const level = previewing && isLevel(preview?.level) ? preview.level : entry.risk;
  const closeButton = (
    <button className="px-4 py-2 bg-gray-600 text-white rounded hover:bg-gray-700" onClick={onClose}>
      {CLOSE}
    </button>
  );

  return (
    <div className="fixed inset-0 bg-black bg-opacity-50 flex items-center justify-center p-4 z-50">
      <div
        ref={boxRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={headingId}
        className="bg-white rounded-lg shadow-xl max-w-2xl w-full flex flex-col max-h-[80vh]"
      >
        <div className="p-4 border-b flex justify-between items-center">
          <h2 id={headingId} className="font-bold text-lg">
            {DETAIL_HEADING}
          </h2>
          <button className="text-gray-500 hover:text-gray-700" aria-label={CLOSE} onClick={onClose}>
            ✕
          </button>
        </div>
        {isLevel(entry.risk) && <FindingsList level={level} findings={[...(entry.findings ?? []), ...(previewing ? previewFindings : [])]} />}
        <div className="p-4 overflow-auto flex-1 bg-gray-50 space-y-4">
          <div className="flex gap-3 items-center">
            <FormatToggle view={view} />
            {view.formatted && <p className="text-sm text-gray-600">{FORMATTED_IS_A_VIEW}</p>}
          </div>
          <pre className="whitespace-pre-wrap font-mono text-sm">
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
        </div>
        {decision ? (
          <DecisionForm onDecide={decision.decide} saving={decision.saving} error={decision.error}>
            {closeButton}
          </DecisionForm>
        ) : (
          <div className="p-4 border-t flex justify-end">{closeButton}</div>
        )}
      </div>
    </div>
  );
}
