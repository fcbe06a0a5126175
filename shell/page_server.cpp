#include "shell/page_server.hpp"

#include "shell/ascii.hpp"
#include "shell/content_type.hpp"
#include "shell/head_insertion.hpp"
#include "shell/origin.hpp"
#include "shell/request_path.hpp"

namespace velmarin::shell {

namespace {

// The shell's two scripts, as the first children of the page's head:
// external classic scripts, so they run in order while the head is parsed.
std::string shellScriptElements() {
    return "<script src=\"" + std::string(kIpcScriptPath) + "\"></script><script src=\"" +
           std::string(kRuntimeScriptPath) + "\"></script>";
}

Response ok(std::string_view contentType, std::string body) {
    Response response;
    response.status = 200;
    response.headers = {{"Content-Type", std::string(contentType)}, {"Content-Length", std::to_string(body.size())}};
    response.body = std::move(body);
    return response;
}

Response notFound() {
    return Response{404, {}, {}};
}

// Only GET is served: the page makes no other request, and a 405 tells a
// developer plainly what happened where a 404 would mislead.
Response methodNotAllowed() {
    return Response{405, {{"Allow", "GET"}}, {}};
}

std::string_view folderOf(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

}  // namespace

std::optional<std::string_view> Response::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (equalsIgnoringAsciiCase(key, name)) return std::string_view(value);
    return std::nullopt;
}

std::optional<PageServer> PageServer::create(std::shared_ptr<const FileTree> tree, ShellScripts scripts) {
    std::optional<std::string> root;
    for (const std::string& path : tree->paths()) {
        if (path != "index.html" && !path.ends_with("/index.html")) continue;
        std::string folder(folderOf(path));
        if (!root || folder.size() < root->size() || (folder.size() == root->size() && folder < *root))
            root = std::move(folder);
    }
    if (!root) return std::nullopt;
    return PageServer(std::move(tree), std::move(scripts), std::move(*root));
}

Response PageServer::answer(const Request& request) const {
    if (!request.method.empty() && request.method != "GET") return methodNotAllowed();
    std::optional<RequestTarget> target = parseRequestPath(request.path);
    if (!target) return notFound();

    constexpr std::string_view scriptType = "text/javascript; charset=utf-8";
    if (target->path == kIpcScriptPath) return ok(scriptType, scripts_.ipc);
    if (target->path == kRuntimeScriptPath) return ok(scriptType, scripts_.runtime);
    if (target->path.starts_with(kShellPrefix)) return notFound();

    std::string file = root_.empty() ? target->file : root_ + "/" + target->file;
    std::optional<std::string_view> bytes = tree_->read(file);
    if (!bytes) return notFound();
    if (target->document) return ok(contentTypeFor("index.html"), insertAtHeadStart(*bytes, shellScriptElements()));
    return ok(contentTypeFor(file), std::string(*bytes));
}

}  // namespace velmarin::shell
