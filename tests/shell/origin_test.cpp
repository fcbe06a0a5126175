/*
 * Checks isAppOrigin, which tells whether an address belongs to the app's own scheme and host,
 * against a table of accepted and refused addresses.
 */
#include "shell/origin.hpp"

#include <gtest/gtest.h>

namespace velmarin::shell {
namespace {

struct OriginCase {
    const char* uri;
    bool ours;
};

// Test names show the address, quoted so that the empty one shows too.
void PrintTo(const OriginCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.uri);
}

class OriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(OriginTest, AcceptsOnlyOurSchemeAndHost) {
    EXPECT_EQ(isAppOrigin(GetParam().uri), GetParam().ours) << GetParam().uri;
}

// Scheme and host must match in full but in either case, and the host may be followed by a path, a
// query or nothing. A port, a user name or a longer host makes the address foreign. In the row
// with an @ after our host name, that name is only the user part and the real host comes after it.
// Our address inside a file path does not count either.
INSTANTIATE_TEST_SUITE_P(
    Uris, OriginTest,
    ::testing::Values(
        OriginCase{"velmarin://app.localhost/", true}, OriginCase{"velmarin://app.localhost", true},
        OriginCase{"velmarin://app.localhost/index.html?x=1#y", true}, OriginCase{"velmarin://app.localhost?x", true},
        OriginCase{"VELMARIN://APP.localhost/", true}, OriginCase{"velmarin://app.localhost.evil.com/", false},
        OriginCase{"velmarin://app.localhost:8080/", false}, OriginCase{"velmarin://user@app.localhost/", false},
        OriginCase{"velmarin://app.localhost@evil.com/", false}, OriginCase{"velmarin://other.localhost/", false},
        OriginCase{"velmarin:/app.localhost/", false}, OriginCase{"http://app.localhost/", false},
        OriginCase{"https://app.localhost/", false}, OriginCase{"velmarinx://app.localhost/", false},
        OriginCase{"file:///velmarin://app.localhost/", false}, OriginCase{"about:blank", false},
        OriginCase{"", false}));

}  // namespace
}  // namespace velmarin::shell
