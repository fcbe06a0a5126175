#pragma once
// The scripts the benchmark runs in the page, each the body of an async
// function (see Controller::evaluate), and the reading of their answers.

#include <string>

#include <nlohmann/json.hpp>

namespace velmarin::bench {

// Helpers every script below starts with: buttonWith(text), painted(
// condition, timeoutMs), pendingBox(), rowsInView(), scrollTimed(fraction,
// last), levelButtons(), countsShown(), countsCurrent(), rowsShown().
extern const std::string kPageHelpers;

// Resolves once the connection screen's default-database button is painted.
extern const std::string kConnectionScreenShown;

// Clicks the default-database button and answers at once.
extern const std::string kClickDefault;

// Clicks the default-database button and answers, as JSON, the steps until
// the first rows are painted (two frames after they are in the document):
// each call the page made to the process from its start to its answer, the
// connection screen gone, the rows in the document, painted; and the level
// counts painted. Times in ms from the click.
extern const std::string kFirstRowsSteps;

// The area of the pending table's first row in the page's pixels, cut to
// the part its scroll box shows: [left, top, width, height].
extern const std::string kFirstRowArea;

// The steps as one line: "LoadDefaultDB 0-95, PendingListing 110-140, ...".
std::string stepsLine(const nlohmann::json& steps);

}  // namespace velmarin::bench
