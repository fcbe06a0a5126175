#include "shell/gtk/scheme_handler.hpp"

#include <string_view>

#include <webkit2/webkit2.h>

#include "shell/glib_ptr.hpp"
#include "shell/origin.hpp"

namespace velmarin::shell::gtk {
namespace {

// Hands the answer to the web view.
void finish(WebKitURISchemeRequest* request, const std::shared_ptr<const Response>& answer) {
    // The stream reads straight from the answer's body, which the bytes keep
    // alive; the stream and then the response take references of their own.
    auto* keep = new std::shared_ptr<const Response>(answer);
    const GBytesPtr bytes(g_bytes_new_with_free_func(
        answer->body.data(), answer->body.size(),
        [](gpointer data) { delete static_cast<std::shared_ptr<const Response>*>(data); }, keep));
    const GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));

    const GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer->body.size())));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer->status), nullptr);
    if (auto type = answer->header("Content-Type")) {
        webkit_uri_scheme_response_set_content_type(response.get(), std::string(*type).c_str());
    }
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer->headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers over

    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Answered at once, on the main thread where WebKit asks: the page's files
// are in memory, so an answer costs a copy of one file at most.
void handleRequest(WebKitURISchemeRequest* request, gpointer data) {
    const auto& server = *static_cast<std::shared_ptr<const PageServer>*>(data);
    const std::string uri = webkit_uri_scheme_request_get_uri(request);
    std::optional<std::string> path = requestPath(uri);

    // Only our own host is served; any other address on the scheme names
    // nothing.
    if (!path || !isAppOrigin(uri)) {
        finish(request, std::make_shared<const Response>());
        return;
    }
    // Only the method and the path reach the server: request headers play no
    // part in the answer (conditional ones included, so every load gets the
    // full content).
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    finish(request,
           std::make_shared<const Response>(server->answer(Request{method ? method : "GET", std::move(*path)})));
}

}  // namespace

std::optional<std::string> requestPath(const std::string& uri) {
    const GlibPtr<GUri, g_uri_unref> parsed(g_uri_parse(uri.c_str(), G_URI_FLAGS_ENCODED, nullptr));
    if (!parsed) return std::nullopt;
    return g_uri_get_path(parsed.get());
}

void registerAppScheme(WebKitWebContext* context, std::shared_ptr<const PageServer> server) {
    const std::string scheme(kScheme);
    webkit_web_context_register_uri_scheme(
        context, scheme.c_str(), handleRequest, new std::shared_ptr<const PageServer>(std::move(server)),
        [](gpointer data) { delete static_cast<std::shared_ptr<const PageServer>*>(data); });
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace velmarin::shell::gtk
