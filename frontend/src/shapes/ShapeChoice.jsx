import { useId, useLayoutEffect, useRef, useState } from 'react';
import { ApproveListing, RejectListing } from '../api/bindings.js';
import { withInvisibleMarks } from '../parts/InvisibleMarks.jsx';
import ShapeDecisionDialog from '../dialogs/ShapeDecisionDialog.jsx';
import { BACK_TO_SHAPES, CHOSEN_SHAPE, approveShape, rejectShape } from '../parts/texts.js';
import { APPROVE_COLOURS, DISABLED_COLOURS, QUIET_COLOURS, REJECT_COLOURS } from '../parts/buttonColours.js';

const BUTTON_CLASSES = 'px-4 py-2 rounded text-white font-medium';
const BACK_CLASSES = `px-4 py-2 rounded text-sm ${QUIET_COLOURS}`;

// The shape chosen among the query shapes, above the pending table, which
// lists its queries (`lists`, useReviewLists); the focus comes here from the
// shapes table, which it replaces. Once the pending listing shown is the
// shape's, it offers to approve or reject exactly that listing, named by its
// tag, after a confirmation that names how many queries it holds and the
// shape (`decisions`, useDecisions, sends it); once that is saved, the
// shapes are shown again. The way back leads there too.
export default function ShapeChoice({ shape, lists, decisions }) {
  const headingId = useId();
  const headingRef = useRef(null);
  const [asking, setAsking] = useState(null);
  useLayoutEffect(() => headingRef.current.focus(), []);

  const listing = lists.pendingQueries;
  const ready = lists.shown.shape?.shape === shape.shape && listing.count > 0;
  const backToShapes = () => lists.chooseShape(null);

  // The question keeps the listing it names: a refresh that shows another
  // meanwhile does not change what is decided.
  const ask = (approve) => setAsking({ approve, tag: listing.tag, count: listing.count, text: shape.text });
  async function answer(confirmed) {
    const question = asking;
    setAsking(null);
    if (!confirmed) return;
    const send = question.approve ? () => ApproveListing(question.tag) : () => RejectListing(question.tag);
    if ((await decisions.decideWhole(send, question.approve, question.count)) === true) backToShapes();
  }

  const busy = decisions.savingAll;
  const decisionButton = (approve, colours, text) => (
    <button
      className={`${BUTTON_CLASSES} ${busy ? DISABLED_COLOURS : colours}`}
      disabled={busy}
      aria-busy={busy || undefined}
      onClick={() => ask(approve)}
    >
      {text}
    </button>
  );

  return (
    <section
      aria-labelledby={headingId}
      className="bg-white rounded-lg shadow p-4 mb-2 flex flex-wrap items-center gap-3"
    >
      <h2 id={headingId} ref={headingRef} tabIndex={-1} className="font-semibold">
        {CHOSEN_SHAPE}
      </h2>
      <p className="w-full truncate font-mono text-sm text-gray-700">{withInvisibleMarks(shape.text)}</p>
      {ready && decisionButton(true, APPROVE_COLOURS, approveShape(listing.count))}
      {ready && decisionButton(false, REJECT_COLOURS, rejectShape(listing.count))}
      <button className={BACK_CLASSES} onClick={backToShapes}>
        {BACK_TO_SHAPES}
      </button>
      {asking && <ShapeDecisionDialog question={asking} onAnswer={answer} />}
    </section>
  );
}
