import { useEffect, useState } from 'react';
import { PreviewQuery } from '../api/bindings.js';

// The preview of `query` on the target database: null while it is made,
// the process's answer ({lines, short, findings, level, samples, note}),
// {none: true} when the process has no target, or {failed: true} when the
// call failed. Made again for another query.
export function usePreview(query) {
  const [preview, setPreview] = useState(null);
  useEffect(() => {
    setPreview(null);
    let current = true;
    (async () => PreviewQuery(query))().then(
      (answer) => {
        if (current) setPreview(answer ?? { none: true });
      },
      (reason) => {
        console.error(reason);
        if (current) setPreview({ failed: true });
      },
    );
    return () => {
      current = false;
    };
  }, [query]);
  return preview;
}
