#pragma once
// Answers the web view's requests for the shell's origin from a file tree:
// the page document with the shell's two scripts inserted at the start of its
// head, the page's other files as stored, and the shell's scripts.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/file_tree.hpp"

namespace velmarin::shell {

using Headers = std::vector<std::pair<std::string, std::string>>;

// What of a request the answer depends on. Its headers play no part, so
// conditional ones never turn an answer into a 304.
struct Request {
    std::string method;  // "GET"; an empty method counts as GET
    std::string path;    // the URL path as sent (percent-encoded); a query or
                         // fragment left on it is ignored
};

struct Response {
    int status = 404;
    // On 200: Content-Type and Content-Length, nothing else (no caching
    // headers). On 405: Allow. Header names are written as here.
    Headers headers;
    std::string body;  // empty on 404 and 405

    // The first header with that name (ASCII case ignored), if any.
    std::optional<std::string_view> header(std::string_view name) const;
};

// The texts of the shell's two scripts as served: the message-channel script
// and the runtime script, the latter already prefixed with the description of
// the bound operations (see shell/shell_scripts.hpp).
struct ShellScripts {
    std::string ipc;
    std::string runtime;
};

class PageServer {
public:
    // nullopt when the tree holds no index.html anywhere. The served root is
    // the folder holding index.html; with several, the one with the shortest
    // path (ties: the one that sorts first).
    static std::optional<PageServer> create(std::shared_ptr<const FileTree> tree, ShellScripts scripts);

    // Thread-safe: reads only the immutable tree and scripts.
    Response answer(const Request& request) const;

    // The served root folder, "" when index.html lies at the top of the tree.
    const std::string& servedRoot() const { return root_; }

private:
    PageServer(std::shared_ptr<const FileTree> tree, ShellScripts scripts, std::string root)
        : tree_(std::move(tree)), scripts_(std::move(scripts)), root_(std::move(root)) {}

    std::shared_ptr<const FileTree> tree_;
    ShellScripts scripts_;
    std::string root_;
};

}  // namespace velmarin::shell
