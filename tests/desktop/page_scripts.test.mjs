// The shell's page-side scripts, run as the page runs them: ipc.js, then
// runtime.js (as served, with the description of App's operations), in a
// fresh global object per page load. Replies are the process's own reply
// scripts. VELMARIN_PAGE_SCRIPTS names the folder write_page_scripts filled.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { boundNames, loadPage, readWritten } from './page_load.mjs';

const resultReply = readWritten('result-reply.js');
const errorReply = readWritten('error-reply.js');
const taggedReply = readWritten('tagged-reply.js');
const changedReply = readWritten('changed-reply.js');
const unchangedReply = readWritten('unchanged-reply.js');
const levelsEvent = readWritten('levels-event.js');

// Follows a promise's outcome; values from the page's realm are copied into
// plain data of this one so that they compare by value.
// `resolvedWith` keeps the value itself, to compare identities.
function track(promise) {
  const tracked = { state: 'pending' };
  promise.then(
    (value) => {
      Object.assign(tracked, { state: 'resolved', value: JSON.parse(JSON.stringify(value)) });
      Object.defineProperty(tracked, 'resolvedWith', { value });
    },
    (error) => Object.assign(tracked, { state: 'rejected', error }));
  return tracked;
}

// Lets every queued promise callback run.
const settleQueued = () => new Promise((resolve) => setImmediate(resolve));

test('the namespace holds only main, which holds App with the bound operations', () => {
  const operations = boundNames.map((fullName) => fullName.replace(/^main\.App\./, ''));
  assert.notEqual(operations.length, 0);
  assert.deepEqual(boundNames, operations.map((name) => `main.App.${name}`), 'every bound name is under main.App');
  const { page } = loadPage();
  assert.deepEqual(Object.keys(page.velmarin), ['main']);
  assert.deepEqual(Object.keys(page.velmarin.main), ['App']);
  assert.deepEqual(Object.keys(page.velmarin.main.App).sort(), operations);
  for (const name of operations) assert.equal(typeof page.velmarin.main.App[name], 'function');
  assert.equal(Object.keys(page).includes('__velmarinBridge'), false, 'the bridge is not enumerable');
});

test('a call posts its full name, its arguments unchanged and an id, and stays pending', async () => {
  const { page, posted } = loadPage();
  const call = track(page.velmarin.main.App.SetApproval('7', 1));
  assert.equal(posted.length, 1);
  assert.equal(posted[0].name, 'main.App.SetApproval');
  assert.deepEqual(posted[0].args, ['7', 1]);
  assert.equal(typeof posted[0].id, 'string');
  page.velmarin.main.App.SetApproval('only-id');
  assert.deepEqual(posted[1].args, ['only-id']);
  await settleQueued();
  assert.equal(call.state, 'pending');
});

test('a result reply resolves the promise with the decoded result', async () => {
  const { page, posted, run } = loadPage();
  const call = track(page.velmarin.main.App.GetPendingQueries());
  run(resultReply, posted[0].id);
  await settleQueued();
  assert.deepEqual(call, { state: 'resolved', value: [{ id: '1', query: "SELECT 'ş'", approved: 0 }] });
});

test('an error reply rejects the promise with the failure text as a string', async () => {
  const { page, posted, run } = loadPage();
  const call = track(page.velmarin.main.App.SetApproval('7'));
  run(errorReply, posted[0].id);
  await settleQueued();
  assert.deepEqual(call, {
    state: 'rejected',
    error: "error parsing arguments: received 1 arguments to method 'main.App.SetApproval', expected 2",
  });
});

test('replies settle their own calls in whatever order they come', async () => {
  const { page, posted, run } = loadPage();
  const first = track(page.velmarin.main.App.GetPendingQueries());
  const second = track(page.velmarin.main.App.SetApproval('7'));
  assert.notEqual(posted[0].id, posted[1].id);
  run(errorReply, posted[1].id);
  await settleQueued();
  assert.equal(first.state, 'pending');
  assert.equal(second.state, 'rejected');
  run(resultReply, posted[0].id);
  await settleQueued();
  assert.equal(first.state, 'resolved');
});

test('replies to ids not pending are discarded', async () => {
  const { page, posted, run } = loadPage();
  const call = track(page.velmarin.main.App.GetPendingQueries());
  run(resultReply, 'not-a-call-id');
  page.__velmarinBridge.settle(null);
  page.__velmarinBridge.settle('junk');
  await settleQueued();
  assert.equal(call.state, 'pending');
  run(resultReply, posted[0].id);
  run(errorReply, posted[0].id); // a second reply for a settled call changes nothing
  await settleQueued();
  assert.equal(call.state, 'resolved');
});

test('ids are unique across reloads, so a reply meant for an earlier load is discarded', async () => {
  const before = loadPage();
  before.page.velmarin.main.App.HasDefaultDB();
  const after = loadPage();
  const call = track(after.page.velmarin.main.App.HasDefaultDB());
  assert.notEqual(before.posted[0].id, after.posted[0].id);
  after.run(resultReply, before.posted[0].id);
  await settleQueued();
  assert.equal(call.state, 'pending');
});

test('a call that cannot be posted rejects with the error text', async () => {
  const { page } = loadPage({ postMessage: () => { throw new Error('no channel'); } });
  const call = track(page.velmarin.main.App.HasDefaultDB());
  await settleQueued();
  assert.deepEqual(call, { state: 'rejected', error: 'no channel' });

  const sent = loadPage();
  const unserialisable = track(sent.page.velmarin.main.App.SetApproval('7', 1n));
  await settleQueued();
  assert.equal(unserialisable.state, 'rejected');
  assert.equal(typeof unserialisable.error, 'string');
  assert.equal(sent.posted.length, 0);
});

// Makes one call of `name` with `args`, answers it with `reply` and gives its
// outcome together with the message that was posted for it.
async function callAnswered({ page, posted, run }, reply, name = 'GetPendingQueries', args = []) {
  const call = track(page.velmarin.main.App[name](...args));
  const message = posted[posted.length - 1];
  run(reply, message.id);
  await settleQueued();
  return { call, message };
}

test('a tagged result is remembered and named as known by the next same call', async () => {
  const load = loadPage();
  const first = await callAnswered(load, taggedReply);
  assert.equal(Object.hasOwn(first.message, 'known'), false, 'nothing is known before the first result');
  assert.deepEqual(first.call.value, [{ id: '1', query: "SELECT 'ş'", approved: 0 }]);

  const second = await callAnswered(load, unchangedReply);
  assert.equal(second.message.known, 't-1');
  assert.equal(second.call.state, 'resolved');
  assert.equal(second.call.resolvedWith, first.call.resolvedWith, 'the very value resolved before');

  // A changed result replaces the remembered one, and its tag is named next.
  const third = await callAnswered(load, changedReply);
  assert.equal(third.message.known, 't-1');
  assert.deepEqual(third.call.value, [{ id: '2', query: 'SELECT 2', approved: 0 }]);
  const fourth = await callAnswered(load, unchangedReply);
  assert.equal(fourth.message.known, 't-2');
  assert.equal(fourth.call.resolvedWith, third.call.resolvedWith);
});

test('results are remembered per operation and arguments, and untagged ones not at all', async () => {
  const load = loadPage();
  await callAnswered(load, taggedReply, 'GetPendingQueries');
  const other = await callAnswered(load, resultReply, 'GetApprovedQueries');
  assert.equal(Object.hasOwn(other.message, 'known'), false, 'another operation knows nothing yet');
  const again = await callAnswered(load, resultReply, 'GetApprovedQueries');
  assert.equal(Object.hasOwn(again.message, 'known'), false, 'an untagged result is not remembered');

  await callAnswered(load, taggedReply, 'SetApproval', ['7', 1]);
  const otherArgs = await callAnswered(load, resultReply, 'SetApproval', ['8', 1]);
  assert.equal(Object.hasOwn(otherArgs.message, 'known'), false, 'other arguments, another call');
  const sameArgs = await callAnswered(load, resultReply, 'SetApproval', ['7', 1]);
  assert.equal(sameArgs.message.known, 't-1');
  // An untagged result for the same call forgets the remembered one.
  const afterUntagged = await callAnswered(load, resultReply, 'SetApproval', ['7', 1]);
  assert.equal(Object.hasOwn(afterUntagged.message, 'known'), false);
});

test('a failed call keeps the remembered result', async () => {
  const load = loadPage();
  const first = await callAnswered(load, taggedReply);
  const failed = await callAnswered(load, errorReply);
  assert.equal(failed.call.state, 'rejected');
  const after = await callAnswered(load, unchangedReply);
  assert.equal(after.message.known, 't-1');
  assert.equal(after.call.resolvedWith, first.call.resolvedWith);
});

test('overlapping calls each settle with the result they named as known', async () => {
  const load = loadPage();
  const first = await callAnswered(load, taggedReply);
  const { page, posted, run } = load;
  const a = track(page.velmarin.main.App.GetPendingQueries());
  const b = track(page.velmarin.main.App.GetPendingQueries());
  const [idA, idB] = posted.slice(-2).map((message) => message.id);
  run(changedReply, idA);
  run(unchangedReply, idB);
  await settleQueued();
  assert.deepEqual(a.value, [{ id: '2', query: 'SELECT 2', approved: 0 }]);
  assert.equal(b.resolvedWith, first.call.resolvedWith, 'b named t-1, so it gets the t-1 value');
});

test('an unchanged reply to a call that named nothing rejects instead of hanging', async () => {
  const load = loadPage();
  const { call } = await callAnswered(load, unchangedReply);
  assert.equal(call.state, 'rejected');
  assert.equal(typeof call.error, 'string');
});

test('an unchanged reply for an id not pending, or of another load, is discarded', async () => {
  const before = loadPage();
  await callAnswered(before, taggedReply);
  before.page.velmarin.main.App.GetPendingQueries();
  const staleId = before.posted[before.posted.length - 1].id;

  const after = loadPage();
  const call = track(after.page.velmarin.main.App.GetPendingQueries());
  assert.equal(Object.hasOwn(after.posted[0], 'known'), false, 'a new load remembers nothing');
  after.run(unchangedReply, staleId);
  after.run(unchangedReply, 'not-a-call-id');
  await settleQueued();
  assert.equal(call.state, 'pending');
});

test('an event script hands its detail to each listener of its name, until each stops', () => {
  const { page, run } = loadPage();
  const heard = [];
  const stopFirst = page.__velmarinBridge.listen('listingLevels', (detail) => heard.push(['first', JSON.parse(JSON.stringify(detail))]));
  page.__velmarinBridge.listen('listingLevels', (detail) => heard.push(['second', detail.tag]));
  page.__velmarinBridge.listen('connectedFile', () => heard.push(['other']));

  run(levelsEvent, '');
  const detail = { tag: 't-1', levels: { high: 1, moderate: 0, low: 2 }, note: 'ş' };
  assert.deepEqual(heard, [['first', detail], ['second', 't-1']]);

  stopFirst();
  run(levelsEvent, '');
  assert.deepEqual(heard.slice(2), [['second', 't-1']]);
  assert.match(levelsEvent, /^[\x00-\x7f]*$/, 'the script is ASCII only');
});

test('an event nobody listens to is dropped, and a listener that fails leaves the others to hear it', () => {
  const { page, run } = loadPage();
  run(levelsEvent, '');
  const heard = [];
  const errors = [];
  page.console = { error: (error) => errors.push(String(error)) };
  page.__velmarinBridge.listen('listingLevels', () => {
    throw new Error('broken listener');
  });
  page.__velmarinBridge.listen('listingLevels', (detail) => heard.push(detail.tag));
  run(levelsEvent, '');
  assert.deepEqual(heard, ['t-1']);
  assert.deepEqual(errors, ['Error: broken listener']);
  page.__velmarinBridge.event(null);
  page.__velmarinBridge.event({ event: 42 });
  assert.deepEqual(heard, ['t-1']);
});
