// The page's message channel to the process. Runs first, before anything
// else on the page, and defines window.__velmarinBridge:
//   call(fullName, args) posts {"name", "args", "id"} (and "known", see
//     below) to the process and returns a promise for the reply;
//   settle(reply) is what the process's reply script calls with
//     {"id", "result"}, {"id", "result", "tag"}, {"id", "unchanged": true} or
//     {"id", "error"}.
//   listen(name, handler) calls handler(detail) for each event of that name
//     the process tells the page of on its own, and returns a function that
//     stops it; event({"event", "detail"}) is what the process's event
//     script calls. An event nobody listens to is dropped.
//
// A result that comes with a tag is remembered, for this page load, under
// its call's name and arguments. The next such call names that tag as
// "known"; when the result is still the same, the process answers
// "unchanged" instead of sending it again, and the promise resolves with the
// very value resolved before, so the page sees the same object and need not
// redo its work.
(function () {
  "use strict";

  // Ids are a random token of this page load plus a counter, so that a reply
  // meant for a call of an earlier load of the page never matches a call of
  // this one.
  const tokenBytes = new Uint8Array(16);
  crypto.getRandomValues(tokenBytes);
  const token = Array.from(tokenBytes, (b) => b.toString(16).padStart(2, "0")).join("");
  let counter = 0;

  // id -> { resolve, reject, key, known } of every call still waiting for
  // its reply; `known` is the remembered { tag, value } the call named.
  const pending = new Map();
  // Call key -> { tag, value } of the last tagged result resolved.
  const remembered = new Map();

  function textOf(error) {
    return error !== null && typeof error === "object" && typeof error.message === "string"
      ? error.message
      : String(error);
  }

  // The message text, written around the arguments' JSON so that a long
  // argument list is turned into text only once.
  function messageText(fullName, argsText, id, known) {
    let text = '{"name":' + JSON.stringify(fullName) + ',"args":' + argsText + ',"id":' + JSON.stringify(id);
    if (known !== undefined) text += ',"known":' + JSON.stringify(known.tag);
    return text + "}";
  }

  // Event name -> the set of its listeners.
  const listeners = new Map();

  const bridge = {
    // Filled by the runtime script's first line: the full names of the
    // operations the process has bound.
    operations: [],

    call(fullName, args) {
      return new Promise((resolve, reject) => {
        counter += 1;
        const id = token + ":" + counter;
        try {
          const argsText = JSON.stringify(args);
          if (typeof argsText !== "string") throw new TypeError("the arguments cannot be sent as JSON");
          const key = JSON.stringify(fullName) + argsText;
          const known = remembered.get(key);
          pending.set(id, { resolve, reject, key, known });
          window.webkit.messageHandlers.velmarin.postMessage(messageText(fullName, argsText, id, known));
        } catch (error) {
          // Arguments JSON cannot carry, or no channel: the call never left.
          pending.delete(id);
          reject(textOf(error));
        }
      });
    },

    settle(reply) {
      if (reply === null || typeof reply !== "object") return;
      const call = pending.get(reply.id);
      // Not ours, or already settled: discarded.
      if (call === undefined) return;
      const has = (name) => Object.prototype.hasOwnProperty.call(reply, name);
      pending.delete(reply.id);
      if (has("error")) {
        call.reject(reply.error);
      } else if (has("unchanged")) {
        // Only a call that named a known result can be answered so; anything
        // else is a fault, never a reason to leave the call waiting.
        if (call.known === undefined) {
          call.reject("the reply named no result for this call");
          return;
        }
        remembered.set(call.key, call.known);
        call.resolve(call.known.value);
      } else {
        if (typeof reply.tag === "string" && reply.tag !== "") {
          remembered.set(call.key, { tag: reply.tag, value: reply.result });
        } else {
          remembered.delete(call.key);
        }
        call.resolve(reply.result);
      }
    },

    listen(name, handler) {
      if (!listeners.has(name)) listeners.set(name, new Set());
      const own = listeners.get(name);
      // Wrapped, so that the same handler listening twice is two listeners.
      const listener = (detail) => handler(detail);
      own.add(listener);
      return () => own.delete(listener);
    },

    event(message) {
      if (message === null || typeof message !== "object" || typeof message.event !== "string") return;
      const own = listeners.get(message.event);
      if (own === undefined) return;
      // A listener that fails leaves the others to hear the event.
      for (const listener of [...own]) {
        try {
          listener(message.detail);
        } catch (error) {
          console.error(error);
        }
      }
    },
  };

  Object.defineProperty(window, "__velmarinBridge", { value: bridge });
})();
