import { CLEAR_TARGET, PICK_TARGET, targetNamed } from './texts.js';

// The target database of the connected file, among the review screen's
// buttons: the button that picks it, and once one is linked its name, with
// its path as tooltip and read out with the name, and the button that
// unlinks it, both drawn as `buttonClasses`. `target` is useTarget's.
export default function TargetBar({ target, buttonClasses }) {
  const linked = target.target;
  return (
    <>
      {linked && (
        <p className="text-sm text-gray-600 flex items-center" title={linked.path}>
          {targetNamed(linked.name)}
          <span className="sr-only"> ({linked.path})</span>
        </p>
      )}
      <button className={buttonClasses} onClick={target.pick}>
        {PICK_TARGET}
      </button>
      {linked && (
        <button className={buttonClasses} onClick={target.clear}>
          {CLEAR_TARGET}
        </button>
      )}
    </>
  );
}
