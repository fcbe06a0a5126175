// The page's binding module (frontend/src/api/bindings.js) against the operations
// the process binds: the list bindApp registers is the one source, and the
// module, written by hand for the page's build, must offer exactly those.
// Each function of the module is called on a page running the shell's real
// scripts, so what is compared is the name each one posts to the process.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as bindings from '../../frontend/src/api/bindings.js';
import { boundNames, loadPage } from './page_load.mjs';

// What calling `call` on the page posted: the operation names, comma-separated,
// or the failure when it could not call at all.
function postedBy(call, posted) {
  const before = posted.length;
  try {
    call();
  } catch (error) {
    return `(fails: ${error.message})`;
  }
  return posted.slice(before).map((message) => message.name).join(',');
}

test('each function of the binding module posts its namesake, and together they post every bound operation', () => {
  const { page, posted } = loadPage();
  // The module reaches the namespace through `window`, as in the web view.
  globalThis.window = page;
  try {
    const exported = Object.keys(bindings);
    const reached = Object.fromEntries(exported.map((name) => [name, postedBy(bindings[name], posted)]));
    assert.deepEqual(reached, Object.fromEntries(exported.map((name) => [name, `main.App.${name}`])));
    assert.deepEqual(Object.values(reached).sort(), boundNames);
  } finally {
    delete globalThis.window;
  }
});
