// The page server's answer to one request. The input's first line is the
// method; the rest is the URL path as the web view would send it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "shell/page_server.hpp"

namespace {

using velmarin::fuzz::require;

// Must not occur in any other file of the tree, because a response is searched for this text
// anywhere in its body.
constexpr std::string_view kSecret = "a file outside the served folder";
constexpr std::string_view kIpc = "/* ipc */";
constexpr std::string_view kRuntime = "/* runtime */";

// A page below dist/ with a file beside it that must never be served, also
// under a name that spells a way out of the folder.
std::shared_ptr<velmarin::shell::MemoryFileTree> makeTree() {
    auto tree = std::make_shared<velmarin::shell::MemoryFileTree>();
    tree->add("dist/index.html", "<!doctype html><html><head><title>t</title></head><body></body></html>");
    // A document without a head element, so adding the shell's scripts is also tried where there
    // is no head tag to aim at.
    tree->add("dist/docs/index.html", "<p>no head at all");
    tree->add("dist/assets/app.js", "console.log(1)");
    tree->add("dist/assets/a b.css", "body{}");
    tree->add("dist/%41.txt", "percent in the name");
    tree->add("secret.txt", std::string(kSecret));
    // Joining dist/ with a request for ../secret.txt gives exactly this name, so a server that did
    // so unchecked would return the secret text.
    tree->add("dist/../secret.txt", std::string(kSecret));
    // Sits at the path of the shell's own script; if the page's file won over the script, the body
    // would hold the secret text.
    tree->add("dist/_velmarin/ipc.js", std::string(kSecret));
    return tree;
}

// Compares contents over every path in the tree, the secret ones included, so a match means only
// that some file has this body. The caller has to rule out the secret text first.
bool isServedFile(const velmarin::shell::MemoryFileTree& tree, std::string_view body) {
    for (const std::string& path : tree.paths())
        if (tree.read(path) == body) return true;
    return false;
}

void checkResponse(const velmarin::shell::MemoryFileTree& tree, std::string_view method,
                   const velmarin::shell::Response& response) {
    // An empty method counts as GET; it comes from an empty input or one that starts with a line
    // break.
    bool get = method.empty() || method == "GET";
    switch (response.status) {
        case 200: {
            require(get, "only GET is served");
            auto length = response.header("Content-Length");
            require(length && *length == std::to_string(response.body.size()), "Content-Length is the body's size");
            require(response.header("Content-Type").has_value(), "a served file has a Content-Type");
            require(response.body.find(kSecret) == std::string::npos, "nothing outside the served folder is served");
            // A document with scripts added no longer equals its file in the tree, so it is
            // recognised by the inserted tag instead.
            bool document = response.body.find("<script src=\"/_velmarin/ipc.js\"></script>") != std::string::npos;
            require(document || response.body == kIpc || response.body == kRuntime || isServedFile(tree, response.body),
                    "a body is a page file, a shell script or a document with the shell's scripts");
            break;
        }
        case 404:
            require(get && response.body.empty(), "a GET that finds nothing is an empty 404");
            break;
        case 405:
            require(!get && response.header("Allow") == "GET" && response.body.empty(),
                    "another method is an empty 405 that allows GET");
            break;
        default:
            require(false, "the status is 200, 404 or 405");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input and reused for all later ones, so an answer must not depend on
    // earlier requests.
    static const auto tree = makeTree();
    static const auto server = velmarin::shell::PageServer::create(tree, {std::string(kIpc), std::string(kRuntime)});
    require(server.has_value() && server->servedRoot() == "dist", "the page below dist/ is served");

    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t lineEnd = input.find('\n');
    velmarin::shell::Request request;
    // Without a line break the whole input is the method and the path stays empty.
    // "GET\n/assets/app.js" gives GET and /assets/app.js; further line breaks stay in the path.
    request.method = std::string(input.substr(0, lineEnd));
    request.path = lineEnd == std::string_view::npos ? std::string() : std::string(input.substr(lineEnd + 1));

    checkResponse(*tree, request.method, server->answer(request));
    return 0;
}
