/*
 * Runs a table of file names through contentTypeFor and compares each result with the full header
 * value, charset included.
 */
#include "shell/content_type.hpp"

#include <gtest/gtest.h>

namespace velmarin::shell {
namespace {

struct TypeCase {
    const char* file;
    const char* type;
};

// Keeps test names short in listings.
void PrintTo(const TypeCase& c, std::ostream* out) {
    *out << c.file;
}

class ContentTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ContentTypeTest, ByExtension) {
    EXPECT_EQ(contentTypeFor(GetParam().file), GetParam().type);
}

// HTML, script and style types carry a charset, while SVG and JSON go without one. Case is
// ignored, so A/LOGO.PNG is a PNG. A dot in a folder name does not count, so dir.js/file gets
// application/octet-stream, as do a name with no dot and the unlisted ending gz.
INSTANTIATE_TEST_SUITE_P(
    Files, ContentTypeTest,
    ::testing::Values(TypeCase{"index.html", "text/html; charset=utf-8"},
                      TypeCase{"frontend/dist/assets/index.ebbe9039.js", "text/javascript; charset=utf-8"},
                      TypeCase{"assets/index.2874f11e.css", "text/css; charset=utf-8"},
                      TypeCase{"A/LOGO.PNG", "image/png"}, TypeCase{"logo.svg", "image/svg+xml"},
                      TypeCase{"favicon.ico", "image/x-icon"}, TypeCase{"data.json", "application/json"},
                      TypeCase{"font.woff2", "font/woff2"}, TypeCase{"Makefile", "application/octet-stream"},
                      TypeCase{"dir.js/file", "application/octet-stream"},
                      TypeCase{"archive.tar.gz", "application/octet-stream"}));

}  // namespace
}  // namespace velmarin::shell
