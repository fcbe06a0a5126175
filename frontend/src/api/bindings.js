// The page's only way to reach the application: the window shell places the
// binding namespace on the global object before this script runs. Each
// function hands its arguments on untouched (their number included, since the
// process checks it) and returns the namespace's promise as it is.
// The exports are exactly the operations the process binds, under their short
// names; the app suite's operation_names test fails when the two differ.

function operation(name) {
  return (...args) => window.velmarin.main.App[name](...args);
}

export const HasDefaultDB = operation('HasDefaultDB');
export const AboutProgram = operation('AboutProgram');
export const LoadDefaultDB = operation('LoadDefaultDB');
export const PickDatabase = operation('PickDatabase');
export const GetPendingQueries = operation('GetPendingQueries');
export const GetApprovedQueries = operation('GetApprovedQueries');
export const PendingListing = operation('PendingListing');
export const ApprovedListing = operation('ApprovedListing');
export const PendingListingOfLevel = operation('PendingListingOfLevel');
export const PendingListingFiltered = operation('PendingListingFiltered');
export const ApprovedListingFiltered = operation('ApprovedListingFiltered');
export const PendingShapes = operation('PendingShapes');
export const ShapeRows = operation('ShapeRows');
export const ListingRows = operation('ListingRows');
export const ListingLevels = operation('ListingLevels');
export const SetApproval = operation('SetApproval');
export const SetApprovalOfIdBytes = operation('SetApprovalOfIdBytes');
export const SetApprovalWithReason = operation('SetApprovalWithReason');
export const SetApprovalOfIdBytesWithReason = operation('SetApprovalOfIdBytesWithReason');
export const SetApprovalWithPreview = operation('SetApprovalWithPreview');
export const SetApprovalOfIdBytesWithPreview = operation('SetApprovalOfIdBytesWithPreview');
export const ApproveAll = operation('ApproveAll');
export const ApproveListing = operation('ApproveListing');
export const ApproveListingExceptHigh = operation('ApproveListingExceptHigh');
export const ApproveListingWithPreview = operation('ApproveListingWithPreview');
export const RejectListing = operation('RejectListing');
export const TakeBack = operation('TakeBack');
export const FindingTexts = operation('FindingTexts');
export const DecisionHistory = operation('DecisionHistory');
export const DecisionHistoryRows = operation('DecisionHistoryRows');
export const ExportDecisions = operation('ExportDecisions');
export const VerifyDecisionLog = operation('VerifyDecisionLog');
export const VerifyDecisionLogWithCheckpoint = operation('VerifyDecisionLogWithCheckpoint');
export const DecisionLogState = operation('DecisionLogState');
export const GetConnectedFile = operation('GetConnectedFile');
export const GetRecentFiles = operation('GetRecentFiles');
export const ConnectRecentFile = operation('ConnectRecentFile');
export const TakeOpenRequest = operation('TakeOpenRequest');
export const GetTarget = operation('GetTarget');
export const PickTarget = operation('PickTarget');
export const ClearTarget = operation('ClearTarget');
export const PreviewQuery = operation('PreviewQuery');
export const ShortEffectsOf = operation('ShortEffectsOf');
export const ApprovalsTotal = operation('ApprovalsTotal');
