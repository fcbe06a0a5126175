import { useCallback, useState } from 'react';
import { isHelpKey, useShortcutKey } from './useShortcutKey.js';

// Which help box is open: 'shortcuts', 'about' or null. F1 and Ctrl+?
// open the shortcuts.
export function useHelp() {
  const [shown, setShown] = useState(null);
  const showShortcuts = useCallback(() => setShown('shortcuts'), []);
  const showAbout = useCallback(() => setShown('about'), []);
  const close = useCallback(() => setShown(null), []);
  useShortcutKey(isHelpKey, showShortcuts);
  return { shown, showShortcuts, showAbout, close };
}
