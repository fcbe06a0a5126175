import { useCallback, useEffect, useState } from 'react';
import { ConnectRecentFile, GetRecentFiles, HasDefaultDB, LoadDefaultDB, PickDatabase, TakeOpenRequest } from '../api/bindings.js';
import { useAppCall } from '../api/useAppCall.js';

// The connection of this page load to a database file, and what the
// connection screen offers: whether the default file is there, the files
// connected recently, and whether this load follows the death of the process
// that drew the page.
//
// `status` and `error` are those of the connection screen's calls
// (useAppCall): a call the application refuses is reported in `error` until
// one of them succeeds. `run(operation)` connects by `operation()`, a connect
// operation: `connected` turns true at the first connection that answers true
// (or at the answer to TakeOpenRequest when it connected a file the program
// was asked to open) and stays true for the rest of the page load: leaving
// reloads the page. A connection that answers false changes nothing: the
// application has said why in its own dialog, or the user cancelled the pick.
export function useConnection() {
  const { status, error, run } = useAppCall();
  const [connected, setConnected] = useState(false);
  const [hasDefaultDB, setHasDefaultDB] = useState(false);
  const [recentFiles, setRecentFiles] = useState([]);
  const [restored, setRestored] = useState(false);

  // Asked once per page load, as one call, so that one answer coming in does
  // not clear the report of another that was refused (the first refusal is
  // the one reported). Each answer is shown as it comes.
  useEffect(() => {
    run(() =>
      Promise.all([
        HasDefaultDB().then(setHasDefaultDB),
        GetRecentFiles().then(setRecentFiles),
        TakeOpenRequest().then((request) => {
          if (request.restored) setRestored(true);
          if (request.connected) setConnected(true);
        }),
      ]),
    );
  }, [run]);

  const connect = useCallback(
    (operation) =>
      run(async () => {
        if ((await operation()) === true) setConnected(true);
      }),
    [run],
  );

  return {
    status,
    error,
    run: connect,
    connected,
    hasDefaultDB,
    recentFiles,
    restored,
    // Each hands the application exactly its own arguments: a click's event
    // is not one of them.
    connectDefault: () => connect(LoadDefaultDB),
    connectPicked: () => connect(PickDatabase),
    connectRecent: (path) => connect(() => ConnectRecentFile(path)),
  };
}
