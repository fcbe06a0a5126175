import { QUIET_COLOURS } from './buttonColours.js';

// A screen of the connected file: narrower margins in a narrow view (a small
// window, or a large zoom); its header's heading and buttons wrap onto more
// lines rather than run past the window.
export const SCREEN_CLASSES = 'min-h-screen bg-gray-50 p-8 max-sm:p-4 font-sans text-slate-800';
export const SCREEN_HEADER_CLASSES = 'flex flex-wrap justify-between items-center gap-3 mb-6 border-b pb-4';
// The header's buttons that leave the screen or open another.
export const SIDE_BUTTON_CLASSES = `px-4 py-2 max-sm:px-3 max-sm:py-1 rounded transition-colors text-sm ${QUIET_COLOURS}`;
