#pragma once
// Changes the program never makes, made to a log by hand: a table of them,
// each with the fault verification finds and the first entry it names, and
// the sample log they are made to.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "decisions/decision_log.hpp"
#include "decisions/verification.hpp"
#include "support/raw_sqlite.hpp"

namespace velmarin::testing {

// Seven entries in three batches.
void writeSampleLog(decisions::DecisionLog& log);

struct TamperCase {
    std::string name;
    // Run on a plain connection to the sample log, its triggers dropped.
    std::function<void(RawConnection&)> tamper;
    decisions::Fault fault;
    std::int64_t firstBadSeq;
    friend void PrintTo(const TamperCase& c, std::ostream* out) { *out << c.name; }
};

std::vector<TamperCase> tamperCases();

// Rewrites entry seq, the only entry of its batch, as a forger who knows
// the chain would: its hash made to fit its batch's fields, its query and
// its query's digest again.
void rehash(RawConnection& raw, std::int64_t seq);

// Drops the triggers of the log at file, as anyone holding it can, and
// makes c's change; no DecisionLog may have the file open.
void tamperWith(const std::string& file, const TamperCase& c);

}  // namespace velmarin::testing
