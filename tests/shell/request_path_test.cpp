/*
 * Checks parseRequestPath, which turns a raw request path into a decoded path, a file name
 * relative to the served root and a flag for HTML documents, or gives nothing for a path it
 * refuses.
 */
#include "shell/request_path.hpp"

#include <gtest/gtest.h>

namespace velmarin::shell {
namespace {

struct PathCase {
    const char* raw;
    bool valid;
    // The defaults serve the refused rows, for which these three fields are not compared.
    const char* path = "";
    const char* file = "";
    bool document = false;
};

// Test names show the path, quoted so that the empty one shows too.
void PrintTo(const PathCase& c, std::ostream* out) {
    *out << ::testing::PrintToString(c.raw);
}

class RequestPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(RequestPathTest, DecodesAndChecks) {
    const PathCase& c = GetParam();
    std::optional<RequestTarget> target = parseRequestPath(c.raw);
    ASSERT_EQ(target.has_value(), c.valid) << c.raw;
    // A refused path has no target to look into.
    if (!target) return;
    EXPECT_EQ(target->path, c.path);
    EXPECT_EQ(target->file, c.file);
    EXPECT_EQ(target->document, c.document);
}

// Query and fragment are cut off, and an empty path counts as "/". The checks apply to the decoded
// text: /%2E%2E%2Fx becomes /../x and is refused for its dot-dot segment. Single-dot and empty
// segments, a zero byte, a broken escape such as %zz or %2, and a missing leading slash are
// refused as well. A trailing slash adds index.html, so /docs/ gives docs/index.html. The flag
// needs that exact last segment, so myindex.html is not a document.
INSTANTIATE_TEST_SUITE_P(
    Paths, RequestPathTest,
    ::testing::Values(PathCase{"/", true, "/", "index.html", true}, PathCase{"", true, "/", "index.html", true},
                      PathCase{"/index.html", true, "/index.html", "index.html", true},
                      PathCase{"/?x=1", true, "/", "index.html", true},
                      PathCase{"/index.html#top", true, "/index.html", "index.html", true},
                      PathCase{"/docs/", true, "/docs/", "docs/index.html", true},
                      PathCase{"/docs/index.html", true, "/docs/index.html", "docs/index.html", true},
                      PathCase{"/assets/app.js", true, "/assets/app.js", "assets/app.js", false},
                      PathCase{"/assets/app.js?v=2", true, "/assets/app.js", "assets/app.js", false},
                      PathCase{"/a%20b.css", true, "/a b.css", "a b.css", false},
                      PathCase{"/index%2Ehtml", true, "/index.html", "index.html", true},
                      PathCase{"/myindex.html", true, "/myindex.html", "myindex.html", false}, PathCase{"/..", false},
                      PathCase{"/../secret", false}, PathCase{"/assets/../../x", false}, PathCase{"/%2e%2e/x", false},
                      PathCase{"/%2E%2E%2Fx", false}, PathCase{"/a/%2e%2e/", false}, PathCase{"/./index.html", false},
                      PathCase{"/a//b", false}, PathCase{"//", false}, PathCase{"/a%2F%2Fb", false},
                      PathCase{"/a%00b", false}, PathCase{"/a%zzb", false}, PathCase{"/a%2", false},
                      PathCase{"/a%", false}, PathCase{"index.html", false}, PathCase{"/..%2Findex.html", false}));

}  // namespace
}  // namespace velmarin::shell
