import { FILE_GONE, RECENT_FILES_HEADING } from '../parts/texts.js';

// The files connected most recently, newest first, under the connection
// buttons: each shows its name with its folder under it in grey, and one click
// connects it. A file that is no longer there is shown as gone and cannot be
// clicked. Nothing is shown while no file is remembered.
export default function RecentFiles({ files, onConnect }) {
  if (files.length === 0) return null;
  return (
    <div className="text-left">
      <h2 className="text-sm font-semibold text-gray-500 uppercase mb-2">{RECENT_FILES_HEADING}</h2>
      <ul className="border border-gray-300 rounded divide-y divide-gray-200">
        {files.map((file) => (
          <li key={file.path}>
            {file.exists ? (
              <button
                className="w-full px-4 py-2 text-left hover:bg-gray-50 transition-colors flex flex-col"
                title={file.path}
                onClick={() => onConnect(file.path)}
              >
                <span className="w-full font-medium text-gray-700 truncate">{file.name}</span>
                <span className="w-full text-sm text-gray-500 truncate">{file.folder}</span>
              </button>
            ) : (
              <button
                className="w-full px-4 py-2 text-left cursor-not-allowed flex flex-col"
                title={file.path}
                disabled
              >
                <span className="w-full font-medium text-gray-500 truncate">{file.name}</span>
                <span className="w-full text-sm text-gray-500 truncate">
                  {file.folder} · <span className="italic">{FILE_GONE}</span>
                </span>
              </button>
            )}
          </li>
        ))}
      </ul>
    </div>
  );
}
