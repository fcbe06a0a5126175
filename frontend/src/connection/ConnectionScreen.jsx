import FailureNotice from '../parts/FailureNotice.jsx';
import HelpButtons from '../parts/HelpButtons.jsx';
import PageRestoredNotice from '../parts/PageRestoredNotice.jsx';
import RecentFiles from './RecentFiles.jsx';
import { CONNECTION_FAILED, CONNECTION_HEADING, CONNECTION_PROMPT, CONNECT_DEFAULT, CONNECT_PICKED } from '../parts/texts.js';

// The first screen of every page load: connect to the default database file
// (offered only when it exists), to one picked in the open-file dialog, or to
// one of the files connected recently; `connection` is the page root's
// connection (useConnection). A call the application refused is shown with
// its reason. The buttons' pictures are decoration: a screen reader reads
// only their words. Under the card, the help (`help`, useHelp).
export default function ConnectionScreen({ connection, help }) {
  const { hasDefaultDB, recentFiles, restored, error } = connection;
  return (
    <main className="min-h-screen bg-gray-50 flex flex-col items-center justify-center p-4 font-sans text-slate-800">
      <div className="bg-white p-8 max-sm:p-4 rounded-lg shadow-lg max-w-md w-full text-center">
        {restored && <PageRestoredNotice />}
        {error !== null && <FailureNotice title={CONNECTION_FAILED} reason={error} />}
        <div className="mb-6">
          <h1 className="text-2xl font-bold text-slate-700 mb-2">{CONNECTION_HEADING}</h1>
          <p className="text-gray-500">{CONNECTION_PROMPT}</p>
        </div>
        <div className="space-y-4">
          {hasDefaultDB && (
            <button
              className="w-full px-4 py-3 bg-blue-600 text-white rounded font-medium hover:bg-blue-700 transition-colors shadow-sm flex items-center justify-center gap-2"
              onClick={connection.connectDefault}
            >
              <span aria-hidden="true">📂</span>
              {CONNECT_DEFAULT}
            </button>
          )}
          <button
            className="w-full px-4 py-3 bg-white border border-gray-500 text-gray-700 rounded font-medium hover:bg-gray-50 transition-colors shadow-sm flex items-center justify-center gap-2"
            onClick={connection.connectPicked}
          >
            <span aria-hidden="true">🔍</span>
            {CONNECT_PICKED}
          </button>
          <RecentFiles files={recentFiles} onConnect={connection.connectRecent} />
        </div>
      </div>
      <div className="flex flex-wrap gap-3 mt-4">
        <HelpButtons help={help} />
      </div>
    </main>
  );
}
