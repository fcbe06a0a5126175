#pragma once
// The risk of running a query text: a level, and the findings that set it.
// The text is read by SQLite's token rules, so a keyword inside a string,
// a quoted name or a comment never counts; the rules themselves look only at
// tokens and hold for the SQL of other databases as well.

#include <string_view>
#include <vector>

#include "sqltext/finding.hpp"
#include "sqltext/statement.hpp"

namespace velmarin::sqltext {

struct Analysis {
    Level level = Level::Low;  // the highest level of the findings; Low when there is none
    Findings findings;

    bool operator==(const Analysis&) const = default;
};

// Analyses texts one after another, keeping its token buffer from text to
// text: many texts cost no allocation beyond the longest one's.
class Analyser {
public:
    Analysis analyse(std::string_view text);

private:
    std::vector<StatementToken> tokens_;
};

// One text, with a buffer of its own.
Analysis analyse(std::string_view text);

}  // namespace velmarin::sqltext
