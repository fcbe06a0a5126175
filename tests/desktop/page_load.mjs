// What write_page_scripts put into the folder VELMARIN_PAGE_SCRIPTS names,
// and one load of a page running the shell's scripts from it, for the Node
// tests of the page side.
import { webcrypto } from 'node:crypto';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const folder = process.env.VELMARIN_PAGE_SCRIPTS;

export const readWritten = (name) => readFileSync(`${folder}/${name}`, 'utf8');

// The full names the process binds, sorted ("main.App.SetApproval", ...).
export const boundNames = JSON.parse(readWritten('operations.json'));

const ipcScript = readWritten('ipc.js');
const runtimeScript = readWritten('runtime.js');

// One load of the page: its own global object, ipc.js then runtime.js run in
// it, and the messages posted to the process collected. `run` runs one of the
// written reply scripts for the call id given.
export function loadPage({ postMessage } = {}) {
  const posted = [];
  const page = {
    // The web view's crypto object; Node.js 18 has it only as a module export.
    crypto: webcrypto,
    webkit: {
      messageHandlers: {
        velmarin: { postMessage: postMessage ?? ((text) => posted.push(JSON.parse(text))) },
      },
    },
  };
  page.window = page;
  vm.createContext(page);
  vm.runInContext(ipcScript, page, { filename: 'ipc.js' });
  vm.runInContext(runtimeScript, page, { filename: 'runtime.js' });
  const run = (script, id) => vm.runInContext(script.replaceAll('@ID@', id), page);
  return { page, posted, run };
}
