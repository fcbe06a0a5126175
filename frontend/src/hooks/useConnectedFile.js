import { useEffect, useState } from 'react';
import { GetConnectedFile } from '../api/bindings.js';
import { listenToProcess } from '../api/processEvents.js';

// The connected file ({path, name}), while `connected`: asked for once,
// then as the process tells of each file it connects, so that a switch to
// another file shows at once. null until known.
export function useConnectedFile(connected) {
  const [file, setFile] = useState(null);
  useEffect(() => {
    if (!connected) return undefined;
    let current = true;
    const stopListening = listenToProcess('connectedFile', (told) => {
      if (current) setFile(told);
    });
    GetConnectedFile().then(
      // A file told meanwhile is the newer.
      (answer) => current && setFile((told) => told ?? answer),
      (reason) => console.error(reason),
    );
    return () => {
      current = false;
      stopListening();
    };
  }, [connected]);
  return file;
}
