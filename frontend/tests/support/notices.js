import { h } from './outline.js';

// The outline of a failure notice: its title and the reason the
// application gave.
export function failureNotice(title, reason) {
  return h(
    'div',
    { role: 'alert', class: 'bg-red-700 text-white rounded-lg shadow p-4 mb-6' },
    h('p', { class: 'font-semibold' }, title),
    h('p', { class: 'text-sm' }, reason),
  );
}
