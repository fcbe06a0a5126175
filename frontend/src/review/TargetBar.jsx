import { CLEAR_TARGET, targetNamed } from '../parts/texts.js';

// The line under the review screen's heading that names the connected
// file's target database, once one is linked: its name, with its path as
// tooltip and read out with the name, and the button that unlinks it,
// drawn as `buttonClasses`. `target` is useTarget's.
export default function TargetBar({ target, buttonClasses }) {
  const linked = target.target;
  if (!linked) return null;
  return (
    <div className="flex flex-wrap items-center gap-3 mb-6">
      <p className="text-sm text-gray-600" title={linked.path}>
        {targetNamed(linked.name)}
        <span className="sr-only"> ({linked.path})</span>
      </p>
      <button className={buttonClasses} onClick={target.clear}>
        {CLEAR_TARGET}
      </button>
    </div>
  );
}
