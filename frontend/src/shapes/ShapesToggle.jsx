import { useLayoutEffect, useRef } from 'react';
import { toggleClasses } from '../parts/buttonColours.js';
import { SIMILAR_QUERIES, SIMILAR_QUERIES_TIP } from '../parts/texts.js';

// The toggle that shows the query shapes in place of the pending table
// (`shown`), told to `onShow(show)`. When the shape chosen among them is let
// go (`chosenShape` becomes null) with the focus in what went with it, the
// focus comes here, next to the shapes shown again.
export default function ShapesToggle({ shown, chosenShape, onShow }) {
  const buttonRef = useRef(null);
  const hadShape = useRef(chosenShape !== null);
  useLayoutEffect(() => {
    const lost = document.activeElement === null || document.activeElement === document.body;
    if (hadShape.current && chosenShape === null && lost) buttonRef.current.focus();
    hadShape.current = chosenShape !== null;
  }, [chosenShape]);
  return (
    <button
      ref={buttonRef}
      aria-pressed={shown}
      className={toggleClasses(shown)}
      title={SIMILAR_QUERIES_TIP}
      onClick={() => onShow(!shown)}
    >
      {SIMILAR_QUERIES}
    </button>
  );
}
