import { useEffect, useState } from 'react';

// `value` once it has stayed unchanged for `delayMs` milliseconds: while it
// keeps changing, the one before the changes.
export function useDebounced(value, delayMs) {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(value), delayMs);
    return () => clearTimeout(timer);
  }, [value, delayMs]);
  return settled;
}
