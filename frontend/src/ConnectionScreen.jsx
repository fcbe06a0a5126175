import PageRestoredNotice from './PageRestoredNotice.jsx';
import RecentFiles from './RecentFiles.jsx';

// The first screen of every page load: connect to the default database file
// (offered only when it exists), to one picked in the open-file dialog, or to
// one of the files connected recently. The buttons' pictures are decoration:
// a screen reader reads only their words.
export default function ConnectionScreen({
  hasDefaultDB,
  recentFiles,
  restored,
  onConnectDefault,
  onConnectPicked,
  onConnectRecent,
}) {
  return (
    <main className="min-h-screen bg-gray-50 flex flex-col items-center justify-center p-4 font-sans text-slate-800">
      <div className="bg-white p-8 rounded-lg shadow-lg max-w-md w-full text-center">
        {restored && <PageRestoredNotice />}
        <div className="mb-6">
          <h1 className="text-2xl font-bold text-slate-700 mb-2">Veritabanı Bağlantısı</h1>
          <p className="text-gray-500">İşlem yapmak için lütfen bir veritabanı seçin.</p>
        </div>
        <div className="space-y-4">
          {hasDefaultDB && (
            <button
              className="w-full px-4 py-3 bg-blue-600 text-white rounded font-medium hover:bg-blue-700 transition-colors shadow-sm flex items-center justify-center gap-2"
              onClick={onConnectDefault}
            >
              <span aria-hidden="true">📂</span>
              Varsayılanı Yükle (queries.db)
            </button>
          )}
          <button
            className="w-full px-4 py-3 bg-white border border-gray-300 text-gray-700 rounded font-medium hover:bg-gray-50 transition-colors shadow-sm flex items-center justify-center gap-2"
            onClick={onConnectPicked}
          >
            <span aria-hidden="true">🔍</span>
            Farklı Veritabanı Seç...
          </button>
          <RecentFiles files={recentFiles} onConnect={onConnectRecent} />
        </div>
      </div>
    </main>
  );
}
