#pragma once
// The pending rows of a file as a kept ranged listing, made by the scan the
// store makes them with, its risks still to be made.

#include <cstdint>
#include <memory>
#include <utility>

#include "review/listing/kept_listing.hpp"
#include "review/listing/listing_scan.hpp"
#include "review/risk/risk_memo.hpp"
#include "sqlite/database.hpp"

namespace velmarin::testing {

// memo, when given, is handed each row's text.
inline std::shared_ptr<const KeptListing> pendingListingOf(sqlite::Database& database, std::uint64_t seed,
                                                           RiskMemo* memo = nullptr) {
    constexpr std::string_view kPending = "approved = 0";
    ListingScan scan = scanListing(database, kPending, seed, {ScanTarget{memo, nullptr}});
    KeptListing listing;
    listing.tag = "tag";
    listing.key = std::move(scan.key);
    listing.condition = kPending;
    listing.keys = std::move(scan.kinds[0].keys);
    listing.texts = std::move(scan.kinds[0].texts);
    listing.textSeed = seed;
    listing.risks = std::make_shared<RowRisks>();
    return std::make_shared<const KeptListing>(std::move(listing));
}

}  // namespace velmarin::testing
