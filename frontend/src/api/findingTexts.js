import { createContext, useContext, useEffect, useRef, useState } from 'react';
import { FindingTexts } from './bindings.js';

// The process's texts for its finding codes: {code: {title, sentence}}.
// They do not change while the page is loaded, so they are asked for once,
// when the review screen first shows, and kept. Until they are in, or if
// the process cannot give them, there are none and findings are named by
// their codes alone.
const NO_TEXTS = {};

export const FindingTextsContext = createContext(NO_TEXTS);

export function useFindingTexts() {
  return useContext(FindingTextsContext);
}

// Asks for the texts once `active`; a failed ask is logged and not repeated
// within the page load: the rows still show their levels without it.
export function useLoadedFindingTexts(active) {
  const [texts, setTexts] = useState(NO_TEXTS);
  const asked = useRef(false);
  useEffect(() => {
    if (!active || asked.current) return;
    asked.current = true;
    // A process without the operation throws at once rather than rejecting.
    (async () => FindingTexts())().then(
      (answer) => setTexts(answer && typeof answer === 'object' ? answer : NO_TEXTS),
      (reason) => console.error(reason),
    );
  }, [active]);
  return texts;
}

// What to call a finding: its title, or its code when no title came.
export function findingTitle(texts, code) {
  return texts[code]?.title ?? code;
}
