/*
 * Checks how PageServer turns requests into responses over an in-memory file tree.
 * PageServer::create picks the served root from the tree and yields no server if there is none;
 * answer then maps a request to a page file or to one of the shell's own scripts. One table covers
 * status, headers and body for a fixed tree, and a second one builds a small tree for each row to
 * check the choice of root. HTML documents are expected with the shell's script elements added,
 * all other files unchanged.
 */
#include "shell/page_server.hpp"

#include <gtest/gtest.h>

namespace velmarin::shell {
namespace {

// Mixes CRLF and LF line ends on purpose of the comparison: bodies are compared byte for byte, so
// serving must keep both as they are.
constexpr const char* kStoredDocument =
    "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n  <head>\r\n    <meta charset=\"UTF-8\" />\r\n"
    "    <title>velmarin</title>\r\n"
    "    <script type=\"module\" crossorigin src=\"/assets/index.ebbe9039.js\"></script>\n"
    "    <link rel=\"stylesheet\" href=\"/assets/index.2874f11e.css\">\n"
    "  </head>\r\n  <body>\r\n    <div id=\"root\"></div>\r\n  </body>\r\n</html>\r\n";

constexpr const char* kShellElements =
    "<script src=\"/_velmarin/ipc.js\"></script><script src=\"/_velmarin/runtime.js\"></script>";

// The stored document with the shell's scripts right after <head>.
std::string servedDocument(std::string stored) {
    // The argument must contain a plain head tag without attributes; 6 is the length of that tag,
    // so the elements land just behind it.
    return stored.insert(stored.find("<head>") + 6, kShellElements);
}

// The served root here is frontend/dist, the shortest path holding an index.html. The other files
// each back a row: secret.txt lies one level above the root, the _velmarin files sit where the
// shell's scripts are served, empty.json tells an empty file from a missing one, and
// docs/index.html has no head tag, so its script elements go at the very start.
std::shared_ptr<const FileTree> pageTree() {
    return std::make_shared<MemoryFileTree>(std::map<std::string, std::string, std::less<>>{
        {"frontend/dist/index.html", kStoredDocument},
        {"frontend/dist/assets/index.ebbe9039.js", "console.log('page');\n"},
        {"frontend/dist/assets/index.2874f11e.css", "body{margin:0}"},
        {"frontend/dist/assets/logo.svg", "<svg/>"},
        {"frontend/dist/assets/empty.json", ""},
        {"frontend/dist/docs/index.html", "<p>docs</p>"},
        {"frontend/dist/_velmarin/ipc.js", "page file under the shell's prefix"},
        {"frontend/dist/_velmarin/other.js", "page file under the shell's prefix"},
        {"frontend/secret.txt", "outside the served root"},
        {"frontend/dist/deeper/more/index.html", "<p>deeper</p>"},
    });
}

// The first text is served as ipc.js and the second as runtime.js. Both differ from the page file
// stored under _velmarin, so a body shows which source it came from.
const ShellScripts kScripts{"/* ipc */", "/* runtime */"};

struct RequestCase {
    const char* name;
    Request request;
    int status;
    std::string contentType;  // empty: none expected
    std::string body;
};

// Keeps test names short in listings.
void PrintTo(const RequestCase& c, std::ostream* out) {
    *out << c.name;
}

class PageServerAnswerTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(PageServerAnswerTest, Answers) {
    const RequestCase& c = GetParam();
    // Each row gets a new server and tree, so no request can affect another.
    std::optional<PageServer> server = PageServer::create(pageTree(), kScripts);
    ASSERT_TRUE(server);
    Response response = server->answer(c.request);

    EXPECT_EQ(response.status, c.status);
    EXPECT_EQ(response.body, c.body);
    // None of these headers may appear, whatever the status.
    for (const char* caching : {"Last-Modified", "ETag", "Cache-Control", "Expires"})
        EXPECT_FALSE(response.header(caching)) << caching;
    // A 200 has exactly a type and a length, a 405 names GET as the allowed method, and the
    // remaining status in the table, 404, has no headers at all.
    if (c.status == 200) {
        ASSERT_EQ(response.headers.size(), 2u);
        EXPECT_EQ(response.header("Content-Type"), c.contentType);
        // The lower-case name shows that header lookup ignores case. An empty file still has a
        // length, "0".
        EXPECT_EQ(response.header("content-length"), std::to_string(c.body.size()));
    } else if (c.status == 405) {
        EXPECT_EQ(response.headers, (Headers{{"Allow", "GET"}}));
    } else {
        EXPECT_TRUE(response.headers.empty());
    }
}

const std::string kHtml = "text/html; charset=utf-8";
const std::string kJs = "text/javascript; charset=utf-8";
const std::string kCss = "text/css; charset=utf-8";

// Takes the raw request path, with its query and percent escapes still in place.
Request get(std::string path) {
    return Request{"GET", std::move(path)};
}

// The query is dropped before lookup and escapes are decoded before the shell's names are
// compared, so ipc%2Ejs still gives the shell's script. Everything under /_velmarin/ belongs to
// the shell: other.js is 404 although the tree has such a file. Paths that climb out of the root,
// even when encoded, are 404 like missing files. Methods are compared with case, so "get" is 405,
// while an empty method counts as GET. A folder gives its index.html only when the path ends in a
// slash.
INSTANTIATE_TEST_SUITE_P(
    Requests, PageServerAnswerTest,
    ::testing::Values(
        RequestCase{"Root", get("/"), 200, kHtml, servedDocument(kStoredDocument)},
        RequestCase{"EmptyPath", get(""), 200, kHtml, servedDocument(kStoredDocument)},
        RequestCase{"IndexHtml", get("/index.html"), 200, kHtml, servedDocument(kStoredDocument)},
        RequestCase{"RootWithQuery", get("/?reload=1&x=%2F"), 200, kHtml, servedDocument(kStoredDocument)},
        RequestCase{"NoMethodCountsAsGet", Request{"", "/index.html"}, 200, kHtml, servedDocument(kStoredDocument)},
        RequestCase{"Script", get("/assets/index.ebbe9039.js"), 200, kJs, "console.log('page');\n"},
        RequestCase{"StyleSheetWithQuery", get("/assets/index.2874f11e.css?v=1"), 200, kCss, "body{margin:0}"},
        RequestCase{"Svg", get("/assets/logo.svg"), 200, "image/svg+xml", "<svg/>"},
        RequestCase{"EmptyFile", get("/assets/empty.json"), 200, "application/json", ""},
        RequestCase{"FolderDocument", get("/docs/"), 200, kHtml, std::string(kShellElements) + "<p>docs</p>"},
        RequestCase{"FolderIndexDocument", get("/docs/index.html"), 200, kHtml,
                    std::string(kShellElements) + "<p>docs</p>"},
        RequestCase{"IpcScript", get("/_velmarin/ipc.js"), 200, kJs, "/* ipc */"},
        RequestCase{"RuntimeScript", get("/_velmarin/runtime.js?x"), 200, kJs, "/* runtime */"},
        RequestCase{"EncodedScriptName", get("/_velmarin/ipc%2Ejs"), 200, kJs, "/* ipc */"},
        RequestCase{"ShellPrefixHidesPageFiles", get("/_velmarin/other.js"), 404, "", ""},
        RequestCase{"ShellPrefixFolder", get("/_velmarin/"), 404, "", ""},
        RequestCase{"Missing", get("/assets/missing.js"), 404, "", ""},
        RequestCase{"FolderWithoutIndex", get("/assets/"), 404, "", ""},
        RequestCase{"FolderNamedLikeFile", get("/assets"), 404, "", ""},
        RequestCase{"TreePathIsNotAUrl", get("/frontend/dist/index.html"), 404, "", ""},
        RequestCase{"DotDotEscape", get("/../secret.txt"), 404, "", ""},
        RequestCase{"EncodedDotDotEscape", get("/%2e%2e/secret.txt"), 404, "", ""},
        RequestCase{"EncodedSlashEscape", get("/..%2Fsecret.txt"), 404, "", ""},
        RequestCase{"DoubleSlash", get("//assets/index.ebbe9039.js"), 404, "", ""},
        RequestCase{"Post", Request{"POST", "/"}, 405, "", ""},
        RequestCase{"Head", Request{"HEAD", "/assets/index.ebbe9039.js"}, 405, "", ""},
        RequestCase{"LowerCaseGet", Request{"get", "/"}, 405, "", ""}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

TEST(PageServerTest, DocumentLengthIsTheServedLength) {
    std::optional<PageServer> server = PageServer::create(pageTree(), kScripts);
    ASSERT_TRUE(server);
    Response response = server->answer(get("/"));
    // The added elements make the body longer than the stored file, so a length taken from the
    // stored file would fail the next check.
    EXPECT_GT(response.body.size(), std::string_view(kStoredDocument).size());
    EXPECT_EQ(response.header("Content-Length"), std::to_string(response.body.size()));
}

struct RootCase {
    const char* name;
    std::vector<std::string> files;
    // No value means that create must give no server; an empty string means the top of the tree is
    // the root.
    std::optional<std::string> root;
};

void PrintTo(const RootCase& c, std::ostream* out) {
    *out << c.name;
}

class ServedRootTest : public ::testing::TestWithParam<RootCase> {};

TEST_P(ServedRootTest, FolderHoldingIndexWithShortestPath) {
    auto tree = std::make_shared<MemoryFileTree>();
    // Each file's body holds its own path, so the answer to "/" shows which file was served.
    for (const std::string& file : GetParam().files) tree->add(file, "<p>" + file + "</p>");
    std::optional<PageServer> server = PageServer::create(tree, kScripts);
    ASSERT_EQ(server.has_value(), GetParam().root.has_value());
    // A row without a root has nothing left to ask.
    if (!server) return;
    EXPECT_EQ(server->servedRoot(), *GetParam().root);
    // An empty root must not add a slash, since the tree's paths do not begin with one.
    std::string rootIndex = server->servedRoot().empty() ? "index.html" : server->servedRoot() + "/index.html";
    EXPECT_EQ(server->answer(get("/")).body, std::string(kShellElements) + "<p>" + rootIndex + "</p>");
}

// The length of the path decides, not its depth or its place in the list: zz/index.html beats
// frontend/dist/index.html. Equal lengths go to the name that sorts first, so aa beats bb. The
// file name must be exactly index.html; index.htm and myindex.html do not make a root.
INSTANTIATE_TEST_SUITE_P(
    Trees, ServedRootTest,
    ::testing::Values(
        RootCase{"TopLevel", {"index.html", "a/index.html"}, ""},
        RootCase{"Dist", {"frontend/dist/assets/x.js", "frontend/dist/index.html"}, "frontend/dist"},
        RootCase{
            "ShortestWins", {"frontend/dist/deep/er/index.html", "frontend/dist/index.html", "zz/index.html"}, "zz"},
        RootCase{"TieSortsFirst", {"bb/index.html", "aa/index.html"}, "aa"},
        RootCase{"NoIndex", {"frontend/dist/main.js", "frontend/dist/index.htm", "x/myindex.html"}, std::nullopt},
        RootCase{"EmptyTree", {}, std::nullopt}),
    [](const ::testing::TestParamInfo<RootCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmarin::shell
