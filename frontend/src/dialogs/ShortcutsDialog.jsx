import ReadingBox from './ReadingBox.jsx';
import { EFFECT_COLUMN, KEY_COLUMN, SHORTCUTS_HEADING, SHORTCUT_LIST } from './helpTexts.js';

// Every key the page and its window answer, with what each does.
export default function ShortcutsDialog({ onClose }) {
  return (
    <ReadingBox heading={SHORTCUTS_HEADING} onClose={onClose}>
      <table className="w-full text-left text-sm">
        <thead>
          <tr>
            <th className="py-1 pr-4 border-b">{KEY_COLUMN}</th>
            <th className="py-1 border-b">{EFFECT_COLUMN}</th>
          </tr>
        </thead>
        <tbody>
          {SHORTCUT_LIST.map(([keys, effect]) => (
            <tr key={keys}>
              <td className="py-1 pr-4 font-mono whitespace-nowrap">{keys}</td>
              <td className="py-1">{effect}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </ReadingBox>
  );
}
