import { useRef } from 'react';
import ModalBox from './ModalBox.jsx';
import { QUIET_COLOURS } from '../parts/buttonColours.js';
import { EFFECT_COLUMN, KEY_COLUMN, SHORTCUTS_HEADING, SHORTCUT_LIST } from './helpTexts.js';
import { CLOSE, CLOSE_TIP } from '../parts/texts.js';

// Every key the page and its window answer, with what each does.
export default function ShortcutsDialog({ onClose }) {
  const closeRef = useRef(null);
  return (
    <ModalBox
      heading={SHORTCUTS_HEADING}
      onClose={onClose}
      startRef={closeRef}
      footer={
        <button
          ref={closeRef}
          className={`px-4 py-2 max-sm:px-3 max-sm:py-1 rounded ${QUIET_COLOURS}`}
          title={CLOSE_TIP}
          onClick={onClose}
        >
          {CLOSE}
        </button>
      }
    >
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
    </ModalBox>
  );
}
