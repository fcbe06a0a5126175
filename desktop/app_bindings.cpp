#include "desktop/app_bindings.hpp"

#include <string>

namespace velmarin {

void bindApp(shell::Bindings& bindings, App& app) {
    const std::string prefix = "main.App.";
    bindings.add(prefix + "HasDefaultDB", app, &App::HasDefaultDB);
    bindings.add(prefix + "LoadDefaultDB", app, &App::LoadDefaultDB);
    bindings.add(prefix + "PickDatabase", app, &App::PickDatabase);
    bindings.add(prefix + "GetPendingQueries", app, &App::GetPendingQueries);
    bindings.add(prefix + "GetApprovedQueries", app, &App::GetApprovedQueries);
    bindings.add(prefix + "PendingListing", app, &App::PendingListing);
    bindings.add(prefix + "ApprovedListing", app, &App::ApprovedListing);
    bindings.add(prefix + "PendingListingOfLevel", app, &App::PendingListingOfLevel);
    bindings.add(prefix + "ListingRows", app, &App::ListingRows);
    bindings.add(prefix + "ListingLevels", app, &App::ListingLevels);
    bindings.add(prefix + "PendingListingFiltered", app, &App::PendingListingFiltered);
    bindings.add(prefix + "ApprovedListingFiltered", app, &App::ApprovedListingFiltered);
    bindings.add(prefix + "PendingShapes", app, &App::PendingShapes);
    bindings.add(prefix + "ShapeRows", app, &App::ShapeRows);
    bindings.add(prefix + "SetApproval", app, &App::SetApproval);
    bindings.add(prefix + "SetApprovalOfIdBytes", app, &App::SetApprovalOfIdBytes);
    bindings.add(prefix + "SetApprovalWithReason", app, &App::SetApprovalWithReason);
    bindings.add(prefix + "SetApprovalOfIdBytesWithReason", app, &App::SetApprovalOfIdBytesWithReason);
    bindings.add(prefix + "SetApprovalWithPreview", app, &App::SetApprovalWithPreview);
    bindings.add(prefix + "SetApprovalOfIdBytesWithPreview", app, &App::SetApprovalOfIdBytesWithPreview);
    bindings.add(prefix + "ApproveAll", app, &App::ApproveAll);
    bindings.add(prefix + "ApproveListing", app, &App::ApproveListing);
    bindings.add(prefix + "ApproveListingExceptHigh", app, &App::ApproveListingExceptHigh);
    bindings.add(prefix + "ApproveListingWithPreview", app, &App::ApproveListingWithPreview);
    bindings.add(prefix + "RejectListing", app, &App::RejectListing);
    bindings.add(prefix + "TakeBack", app, &App::TakeBack);
    bindings.add(prefix + "FindingTexts", app, &App::FindingTexts);
    bindings.add(prefix + "DecisionHistory", app, &App::DecisionHistory);
    bindings.add(prefix + "DecisionHistoryRows", app, &App::DecisionHistoryRows);
    bindings.add(prefix + "ExportDecisions", app, &App::ExportDecisions);
    bindings.add(prefix + "VerifyDecisionLog", app, &App::VerifyDecisionLog);
    bindings.add(prefix + "VerifyDecisionLogWithCheckpoint", app, &App::VerifyDecisionLogWithCheckpoint);
    bindings.add(prefix + "DecisionLogState", app, &App::DecisionLogState);
    bindings.add(prefix + "GetConnectedFile", app, &App::GetConnectedFile);
    bindings.add(prefix + "GetRecentFiles", app, &App::GetRecentFiles);
    bindings.add(prefix + "ConnectRecentFile", app, &App::ConnectRecentFile);
    bindings.add(prefix + "TakeOpenRequest", app, &App::TakeOpenRequest);
    bindings.add(prefix + "GetTarget", app, &App::GetTarget);
    bindings.add(prefix + "PickTarget", app, &App::PickTarget);
    bindings.add(prefix + "ClearTarget", app, &App::ClearTarget);
    bindings.add(prefix + "PreviewQuery", app, &App::PreviewQuery);
    bindings.add(prefix + "ShortEffectsOf", app, &App::ShortEffectsOf);
    bindings.add(prefix + "ApprovalsTotal", app, &App::ApprovalsTotal);
    bindings.add(prefix + "AboutProgram", app, &App::AboutProgram);
}

}  // namespace velmarin
