import { connectedFileName } from './texts.js';

// The connected file at the head of a screen: its file name, with its full
// path as the tooltip and as what is read out. Nothing while it is not
// known yet.
export default function ConnectedFileName({ file }) {
  if (file === null) return null;
  return (
    <p role="note" title={file.path} aria-label={connectedFileName(file.path)} className="text-sm text-gray-700 truncate">
      {file.name}
    </p>
  );
}
