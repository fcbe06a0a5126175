import { useCallback, useEffect, useRef, useState } from 'react';
import { ShortEffectsOf } from '../api/bindings.js';
import { listenToProcess } from '../api/processEvents.js';

// The pending table's short forms of the effects of the rows in view, on the
// target database `target` ({path, name}, or null: then there are none).
// The process makes them in the background and tells them as the event
// "shortEffects" ({target, shorts: [{text, short, shown}]}); `shortOf(text)`
// is a text's, or undefined until told, and `shownOf(text)` the number its
// preview is kept under for a decision made while it is shown, or null (not
// told yet, or none kept). `showing(texts)` asks for the texts of
// the rows now in view, and only when they differ from those asked for
// last: the process drops what it has not made of those. What was told of
// another target is not kept.
export function useShortEffects(target) {
  const path = target?.path ?? null;
  const [shorts, setShorts] = useState(() => new Map());
  const asked = useRef('');

  useEffect(() => {
    setShorts(new Map());
    asked.current = '';
    if (path === null) return undefined;
    return listenToProcess('shortEffects', (told) => {
      if (told?.target !== path || !Array.isArray(told.shorts)) return;
      setShorts((known) => {
        const next = new Map(known);
        for (const { text, short, shown } of told.shorts)
          next.set(text, { short, shown: Number.isInteger(shown) ? shown : null });
        return next;
      });
    });
  }, [path]);

  const showing = useCallback(
    (texts) => {
      if (path === null) return;
      const wanted = JSON.stringify(texts);
      if (wanted === asked.current) return;
      asked.current = wanted;
      (async () => ShortEffectsOf(wanted))().catch((reason) => console.error(reason));
    },
    [path],
  );

  const shortOf = useCallback((text) => shorts.get(text)?.short, [shorts]);
  const shownOf = useCallback((text) => shorts.get(text)?.shown ?? null, [shorts]);
  return path === null ? null : { shortOf, shownOf, showing };
}
