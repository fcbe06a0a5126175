// The colours of the page's buttons, by what they do, each light enough
// behind its white text to be read (WCAG AA) and darker while hovered:
// green approves, red rejects or approves what is at risk, blue approves
// all, grey leaves or closes.
export const APPROVE_COLOURS = 'bg-green-700 hover:bg-green-800';
export const REJECT_COLOURS = 'bg-red-700 hover:bg-red-800';
export const APPROVE_ALL_COLOURS = 'bg-blue-600 hover:bg-blue-700';
export const QUIET_COLOURS = 'bg-gray-200 text-gray-700 hover:bg-gray-300';
// A button closed to clicks while it cannot act.
export const DISABLED_COLOURS = 'bg-gray-300 cursor-not-allowed';

// A toggle button among the filters above the pending list, pressed or not.
const CHOICE_CLASSES = 'px-3 py-1 rounded shadow text-sm font-medium';
const CHOSEN_CLASSES = 'bg-blue-600 text-white';
const OTHER_CLASSES = 'bg-white text-gray-700 hover:bg-gray-50';
export const toggleClasses = (pressed) => `${CHOICE_CLASSES} ${pressed ? CHOSEN_CLASSES : OTHER_CLASSES}`;
