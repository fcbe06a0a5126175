import { SIDE_BUTTON_CLASSES } from './screenLayout.js';
import { ABOUT, ABOUT_TIP, SHORTCUTS, SHORTCUTS_TIP } from './texts.js';

// The two ways to the page's help, on every screen: the keyboard
// shortcuts and the program's facts (`help`, useHelp).
export default function HelpButtons({ help }) {
  return (
    <>
      <button className={SIDE_BUTTON_CLASSES} title={SHORTCUTS_TIP} onClick={help.showShortcuts}>
        {SHORTCUTS}
      </button>
      <button className={SIDE_BUTTON_CLASSES} title={ABOUT_TIP} onClick={help.showAbout}>
        {ABOUT}
      </button>
    </>
  );
}
