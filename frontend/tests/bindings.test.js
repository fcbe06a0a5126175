import { describe, expect, it, vi } from 'vitest';
import * as bindings from '../src/api/bindings.js';
import { installApp } from './support/stubApp.js';

const OPERATIONS = [
  ['HasDefaultDB', []],
  ['LoadDefaultDB', []],
  ['PickDatabase', []],
  ['GetPendingQueries', []],
  ['GetApprovedQueries', []],
  ['SetApproval', ['row-7', 1]],
  ['SetApproval', ['row-7', 0]],
  ['PendingListing', []],
  ['ApprovedListing', []],
  ['PendingListingOfLevel', ['high']],
  ['PendingListingFiltered', ['{"text":"orders","level":"high","shape":null}']],
  ['ApprovedListingFiltered', ['{"text":"orders","level":null,"shape":null}']],
  ['PendingShapes', ['{"text":"","level":null,"shape":null}']],
  ['ShapeRows', ['0123456789abcdef', 0, 50]],
  ['ListingRows', ['0123456789abcdef', 100, 50]],
  ['ListingLevels', ['0123456789abcdef']],
  ['SetApprovalOfIdBytes', ['61ff62', 1]],
  ['SetApprovalWithReason', ['row-7', 0, 'yanlış tablo']],
  ['SetApprovalOfIdBytesWithReason', ['61ff62', 1, '']],
  ['SetApprovalWithPreview', ['row-7', 1, 'beklenen 10 satır', 3]],
  ['SetApprovalOfIdBytesWithPreview', ['61ff62', 0, '', 4]],
  ['ApproveAll', []],
  ['ApproveListing', ['0123456789abcdef']],
  ['ApproveListingExceptHigh', ['0123456789abcdef']],
  ['ApproveListingWithPreview', ['0123456789abcdef', 5]],
  ['RejectListing', ['0123456789abcdef']],
  ['TakeBack', [42]],
  ['FindingTexts', []],
  ['DecisionLogState', []],
  ['GetConnectedFile', []],
  ['GetRecentFiles', []],
  ['ConnectRecentFile', ['/home/ayse/kuyruk.db']],
  ['TakeOpenRequest', []],
  ['SetApprovalWithReason', ['row-7', 0, 'Tablonun tamamını siliyor']],
  ['SetApprovalOfIdBytesWithReason', ['61ff62', 1, '']],
  ['DecisionLogState', []],
  ['DecisionHistory', ['{"action":null,"fromMs":null,"untilMs":null,"text":"","onlyThisFile":true}']],
  ['DecisionHistoryRows', ['0123456789abcdef', 0, 50]],
  ['ExportDecisions', ['{"action":"reject","fromMs":null,"untilMs":null,"text":"","onlyThisFile":false}', 'jsonl']],
  ['VerifyDecisionLog', []],
  ['VerifyDecisionLogWithCheckpoint', []],
  ['GetTarget', []],
  ['PickTarget', []],
  ['ClearTarget', []],
  ['PreviewQuery', ['DELETE FROM t WHERE id = 1']],
  ['ShortEffectsOf', ['["DELETE FROM t WHERE id = 1","SELECT 1"]']],
  ['ApprovalsTotal', ['0123456789abcdef']],
  ['AboutProgram', []],
];

describe('binding module', () => {
  // Which operations the module exports is checked against the process's own
  // list by the app suite (tests/app/operation_names.test.mjs); here, that
  // every one of them is tried below.
  it('has a case below for every exported operation', () => {
    expect(new Set(OPERATIONS.map(([name]) => name))).toEqual(new Set(Object.keys(bindings)));
  });

  it.each(OPERATIONS)('%s(%j) reaches the namespace with the same arguments and returns its promise', (name, args) => {
    const answer = Promise.resolve('answer');
    const App = installApp({ [name]: vi.fn(() => answer) });

    const result = bindings[name](...args);

    expect(result).toBe(answer);
    expect(App[name]).toHaveBeenCalledTimes(1);
    expect(App[name].mock.calls[0]).toEqual(args);
  });

  // The process checks the number of arguments, so none may be added or dropped.
  it.each([
    ['SetApproval', ['only-an-id']],
    ['SetApproval', ['id', 1, 'spare']],
    ['HasDefaultDB', ['spare']],
  ])('%s(%j) passes exactly the arguments given', (name, args) => {
    const App = installApp();
    bindings[name](...args);
    expect(App[name].mock.calls[0]).toHaveLength(args.length);
    expect(App[name].mock.calls[0]).toEqual(args);
  });

  it('hands a rejection on untouched', async () => {
    installApp({ SetApproval: vi.fn(() => Promise.reject('error parsing arguments: bad')) });
    await expect(bindings.SetApproval(5, 1)).rejects.toBe('error parsing arguments: bad');
  });

  it('uses the namespace present at the time of the call', async () => {
    installApp({ HasDefaultDB: vi.fn(async () => false) });
    installApp({ HasDefaultDB: vi.fn(async () => true) });
    await expect(bindings.HasDefaultDB()).resolves.toBe(true);
  });
});
