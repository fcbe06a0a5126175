#include "app/app.hpp"

#include <filesystem>
#include <optional>
#include <string>

#include "app/effect_texts.hpp"
#include "app/file_presence.hpp"
#include "app/interface_texts.hpp"
#include "app/worded_failures.hpp"
#include "json/json_string.hpp"
#include "log/log.hpp"
#include "review/listing/kept_listing.hpp"
#include "review/rows/content_tag.hpp"
#include "sqlite/conversions.hpp"
#include "sqltext/finding.hpp"

namespace velmarin {
namespace {

constexpr const char* kDefaultDatabaseName = "queries.db";

// The working directory joined with the default file name, worked out afresh
// on every call; the bare name when the directory cannot be determined.
std::string defaultDatabasePath() {
    std::error_code error;
    std::filesystem::path directory = std::filesystem::current_path(error);
    if (error) return kDefaultDatabaseName;
    return (directory / kDefaultDatabaseName).lexically_normal().string();
}

// The connected file as the page names it: {"path","name"}.
std::string connectedFileJson(const std::string& path) {
    json::JsonBuffer out(R"({"path":)");
    out.appendString(path);
    out.appendRaw(R"(,"name":)");
    out.appendString(std::filesystem::path(path).filename().string());
    out.appendRaw('}');
    return std::move(out).take();
}

}  // namespace

void App::startup(shell::Context& context) {
    context_.store(&context);
}

void App::shutdown(shell::Context&) {
    {
        std::lock_guard lock(tellMutex_);
        shutDown_ = true;
    }
    store_.close();
    // A log this run never opened is not made for it.
    journal_.useIfOpen([&](decisions::DecisionLog& log) { checkpoints_.keep(log); });
}

void App::tellPage(const std::string& event, const std::string& detailJson) {
    std::lock_guard lock(tellMutex_);
    shell::Context* context = context_.load();
    if (context != nullptr && !shutDown_) context->tellPage(event, detailJson);
}

void App::tellCountsToPage() {
    store_.observePendingCounts([this](const std::string& tag, const std::string& levelsJson) {
        json::JsonBuffer out(R"({"tag":)");
        out.appendString(tag);
        out.appendRaw(R"(,"levels":)");
        out.appendRaw(levelsJson);
        out.appendRaw('}');
        tellPage("listingLevels", std::move(out).take());
    });
    store_.observeWholeListings([this] { tellPage("listingsWhole", "{}"); });
}

bool App::connect(const std::string& path) {
    try {
        store_.connect(path);
    } catch (const ConnectionFailed& failure) {
        switch (failure.stage()) {
            case ConnectionFailed::Stage::Opening:
                showConnectionError(failure.what());
                break;
            case ConnectionFailed::Stage::Reading:
                showConnectionError(std::string(texts::kDatabaseUnreachable) + failure.what());
                break;
            case ConnectionFailed::Stage::NotATable:
                showConnectionError(std::string(texts::kApprovalIsAView));
                break;
        }
        return false;
    }
    recentFiles_.add(path);
    {
        std::lock_guard lock(newQueriesMutex_);
        newQueries_.fileConnected();
    }
    if (shell::Context* context = context_.load()) context->fileConnected(path);
    if (std::optional<std::string> full = store_.connectedPath()) tellPage("connectedFile", connectedFileJson(*full));
    return true;
}

json::JsonText App::GetConnectedFile() {
    const std::optional<std::string> path = store_.connectedPath();
    return {std::make_shared<const std::string>(path ? connectedFileJson(*path) : "null"), {}};
}

void App::tellNewQueries(std::size_t pendingCount) {
    std::size_t added = 0;
    {
        std::lock_guard lock(newQueriesMutex_);
        added = newQueries_.listed(pendingCount);
    }
    shell::Context* context = context_.load();
    if (added > 0 && context != nullptr) context->newArrivals(added);
}

void App::showConnectionError(const std::string& message) {
    shell::Context* context = context_.load();
    if (context == nullptr) return;
    context->messageDialog({shell::MessageDialogType::Error, std::string(texts::kConnectionErrorTitle), message});
}

bool App::HasDefaultDB() {
    return somethingIsAt(defaultDatabasePath());
}

bool App::LoadDefaultDB() {
    return connect(defaultDatabasePath());
}

std::optional<std::string> App::pickDatabaseFile(shell::Context& context, std::string_view title) {
    shell::OpenFileDialogOptions options;
    options.title = std::string(title);
    options.filters = {{std::string(texts::kDatabaseFilesFilter), "*.db;*.sqlite;*.sqlite3"}};
    try {
        return context.openFileDialog(options);
    } catch (const shell::DialogFailure& failure) {
        // The user did choose something: say it could not be taken.
        log::print(std::string("The open-file dialog failed: ") + failure.what());
        context.messageDialog(
            {shell::MessageDialogType::Error, std::string(texts::kPickFailedTitle), std::string(texts::kPickFailed)});
        return std::nullopt;
    }
}

bool App::PickDatabase() {
    shell::Context* context = context_.load();
    if (context == nullptr) return false;
    const std::optional<std::string> chosen = pickDatabaseFile(*context, texts::kPickDatabaseTitle);
    return chosen && connect(*chosen);
}

json::JsonText App::GetPendingQueries() {
    return store_.pendingQueries();
}

json::JsonText App::GetApprovedQueries() {
    return withWordedFailures([&] { return store_.approvedQueries(); });
}

json::JsonText App::PendingListing() {
    RangedListing listing = store_.pendingListing();
    // The first rows alone are not the queue's length.
    if (listing.whole) tellNewQueries(listing.rowCount);
    return std::move(listing.summary);
}

json::JsonText App::ApprovedListing() {
    return withWordedFailures([&] { return store_.approvedListing().summary; });
}

json::JsonText App::PendingListingOfLevel(const std::string& level) {
    std::optional<sqltext::Level> known = sqltext::levelOfCode(level);
    if (!known)
        failOperation("Listing Error: ",
                      "no risk level " + sqlite::quoteValue(level) + "; the levels are high, moderate and low");
    RangedListing listing = store_.pendingListingOfLevel(*known);
    tellNewQueries(listing.queueCount);
    return std::move(listing.summary);
}

json::JsonText App::ListingRows(const std::string& tag, std::int64_t first, std::int64_t count) {
    return store_.listingRows(tag, first, count);
}

json::JsonText App::ListingLevels(const std::string& tag) {
    return store_.listingLevels(tag);
}

namespace {

// The filter the page sent, or a failed operation saying why it cannot be
// read.
ListingFilter filterOf(const std::string& json) {
    try {
        return parseListingFilter(json);
    } catch (const std::invalid_argument& error) {
        failOperation("Listing Error: ", error.what());
    }
}

}  // namespace

json::JsonText App::PendingListingFiltered(const std::string& filter) {
    RangedListing listing = store_.pendingListingFiltered(filterOf(filter));
    tellNewQueries(listing.queueCount);
    return std::move(listing.summary);
}

json::JsonText App::ApprovedListingFiltered(const std::string& filter) {
    return withWordedFailures([&] { return store_.approvedListingFiltered(filterOf(filter)).summary; });
}

json::JsonText App::PendingShapes(const std::string& filter) {
    return store_.pendingShapes(filterOf(filter));
}

json::JsonText App::ShapeRows(const std::string& tag, std::int64_t first, std::int64_t count) {
    return store_.shapeRows(tag, first, count);
}

template <typename Decision>
json::JsonText App::decide(Decision decision, bool ofOneRow) {
    const Decided decided = withWordedFailures(decision);
    std::string json = R"({"decided":)" + std::to_string(decided.count);
    if (ofOneRow && decided.count == 1 && decided.firstSeq != 0)
        json += R"(,"seq":)" + std::to_string(decided.firstSeq);
    json += '}';
    return {std::make_shared<const std::string>(std::move(json)), {}};
}

namespace {

// The reason's length in Unicode code points: the bytes that do not carry
// on a character begun before. The page sends well-formed UTF-8.
std::size_t codePoints(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char byte : text) count += (byte & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

void checkReason(const std::string& reason) {
    const std::size_t length = codePoints(reason);
    if (length > App::kMaxReasonLength)
        failOperation("Reason Error: ", texts::reasonTooLong(length, App::kMaxReasonLength));
}

}  // namespace

json::JsonText App::SetApproval(const std::string& id, std::int64_t approved) {
    return decide([&] { return store_.setApproval(id, approved != 0); }, true);
}

json::JsonText App::SetApprovalOfIdBytes(const std::string& idHex, std::int64_t approved) {
    return decide([&] { return store_.setApprovalOfIdBytes(idHex, approved != 0); }, true);
}

json::JsonText App::SetApprovalWithReason(const std::string& id, std::int64_t approved, const std::string& reason) {
    checkReason(reason);
    return decide([&] { return store_.setApproval(id, approved != 0, reason); }, true);
}

json::JsonText App::SetApprovalOfIdBytesWithReason(const std::string& idHex, std::int64_t approved,
                                                   const std::string& reason) {
    checkReason(reason);
    return decide([&] { return store_.setApprovalOfIdBytes(idHex, approved != 0, reason); }, true);
}

json::JsonText App::SetApprovalWithPreview(const std::string& id, std::int64_t approved, const std::string& reason,
                                           std::int64_t shown) {
    checkReason(reason);
    return decide([&] { return store_.setApproval(id, approved != 0, reason, shownPreview(shown)); }, true);
}

json::JsonText App::SetApprovalOfIdBytesWithPreview(const std::string& idHex, std::int64_t approved,
                                                    const std::string& reason, std::int64_t shown) {
    checkReason(reason);
    return decide([&] { return store_.setApprovalOfIdBytes(idHex, approved != 0, reason, shownPreview(shown)); }, true);
}

json::JsonText App::ApproveAll() {
    return decide([&] { return store_.approveAll(); });
}

json::JsonText App::ApproveListing(const std::string& tag) {
    return decide([&] { return store_.approveListing(tag); });
}

json::JsonText App::ApproveListingExceptHigh(const std::string& tag) {
    return decide([&] { return store_.approveListingExceptHigh(tag); });
}

json::JsonText App::ApproveListingWithPreview(const std::string& tag, std::int64_t shown) {
    return decide([&] { return store_.approveListing(tag, shownPreview(shown)); });
}

json::JsonText App::RejectListing(const std::string& tag) {
    return decide([&] { return store_.rejectListing(tag); });
}

json::JsonText App::TakeBack(std::int64_t seq) {
    try {
        return decide([&] { return store_.takeBack(seq); });
    } catch (const TakeBackRefused& refused) {
        throw OperationFailed(texts::takeBackRefused(refused.reason()));
    }
}

json::JsonText App::DecisionLogState() {
    const std::optional<decisions::LogError> failure = journal_.openFailure();
    json::JsonBuffer out(R"({"ok":)");
    out.appendRaw(failure ? "false" : "true");
    out.appendRaw(R"(,"path":)");
    out.appendString(journal_.path());
    if (failure) {
        out.appendRaw(R"(,"message":)");
        out.appendString(texts::decisionLogUnavailable(texts::logFailureReason(failure->failure(), failure->what())));
    }
    out.appendRaw('}');
    std::string json = std::move(out).take();
    std::string tag = contentTag(json);
    return {std::make_shared<const std::string>(std::move(json)), std::move(tag)};
}

json::JsonText App::FindingTexts() {
    static const json::JsonText texts = [] {
        json::JsonBuffer out("{");
        auto add = [&out](std::string_view code, const texts::FindingText& text) {
            out.appendRaw(out.size() == 1 ? "" : ",");
            out.appendString(code);
            out.appendRaw(R"(:{"title":)");
            out.appendString(text.title);
            out.appendRaw(R"(,"sentence":)");
            out.appendString(text.sentence);
            out.appendRaw('}');
        };
        for (std::size_t i = 0; i < sqltext::kFindingCount; ++i) {
            const auto finding = static_cast<sqltext::Finding>(i);
            add(sqltext::codeOf(finding), texts::findingText(finding));
        }
        // The preview's findings, beside the text rules' in one table.
        for (std::size_t i = 0; i < preview::kFindingCount; ++i) {
            const auto finding = static_cast<preview::Finding>(i);
            add(preview::codeOf(finding), texts::findingText(finding));
        }
        out.appendRaw('}');
        std::string json = std::move(out).take();
        std::string tag = contentTag(json);
        return json::JsonText{std::make_shared<const std::string>(std::move(json)), std::move(tag)};
    }();
    return texts;
}

}  // namespace velmarin
