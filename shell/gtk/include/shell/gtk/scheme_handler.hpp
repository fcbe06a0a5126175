#pragma once
// Serves the shell's URI scheme to the web view from the page server. Each
// request is answered at once, on the main thread: the page's files are in
// memory.

#include <memory>
#include <optional>
#include <string>

#include "shell/page_server.hpp"

using WebKitWebContext = struct _WebKitWebContext;

namespace velmarin::shell::gtk {

// Registers the scheme on `context`, also as secure and CORS-enabled: without
// that WebKit lets top-level navigations bypass the handler and refuses the
// page's crossorigin module script.
void registerAppScheme(WebKitWebContext* context, std::shared_ptr<const PageServer> server);

// The URL path of `uri` as sent (still percent-encoded, without query or
// fragment); nullopt when `uri` cannot be parsed.
std::optional<std::string> requestPath(const std::string& uri);

}  // namespace velmarin::shell::gtk
