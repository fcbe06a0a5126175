#include "shell/gtk/message_bridge.hpp"

#include <webkit2/webkit2.h>

#include "log/log.hpp"
#include "shell/bridge.hpp"
#include "shell/glib_ptr.hpp"
#include "shell/gtk/main_thread.hpp"
#include "shell/origin.hpp"
#include "shell/resource_bundle.hpp"

namespace velmarin::shell::gtk {
namespace {

const std::string& handlerName() {
    static const std::string name(kMessageHandlerName);
    return name;
}

// The script world of the shell's own: WebKit's message handler exists only
// there, so no page script can reach it directly.
constexpr const char* kBridgeWorld = "velmarin-bridge";

using UserScriptPtr = GlibPtr<WebKitUserScript, webkit_user_script_unref>;

// Adds the shell's file `name`, one of this backend's page-side scripts, to
// the top-level documents of the app's own origin only, before any of their
// own scripts run; `world` null: the page's world.
void addAppPageScript(WebKitUserContentManager* messages, std::string_view name, const char* world) {
    const std::string pattern = std::string(kOrigin) + "/*";
    const char* const allowed[] = {pattern.c_str(), nullptr};
    const std::string source(shellResource(name));
    // The manager takes a reference of its own.
    const UserScriptPtr userScript(
        world == nullptr
            ? webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr)
            : webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, allowed, nullptr));
    webkit_user_content_manager_add_script(messages, userScript.get());
}

bool isAppUri(const char* uri) {
    return uri != nullptr && isAppOrigin(uri);
}

}  // namespace

void MessageBridge::attach(WebKitUserContentManager* messages, WebKitWebView* view, WorkerPool& calls) {
    messages_ = messages;
    view_ = view;
    pool_ = &calls;
    g_signal_connect(messages, ("script-message-received::" + handlerName()).c_str(),
                     G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
                         JSCValue* value = webkit_javascript_result_get_js_value(result);
                         // The page posts text; anything else is not a call,
                         // and has no id to answer.
                         if (!jsc_value_is_string(value)) {
                             log::print("Dropped a page message that cannot be answered: it is not a text");
                             return;
                         }
                         const GCharPtr text(jsc_value_to_string(value));
                         static_cast<MessageBridge*>(self)->receive(text.get());
                     }),
                     this);
    // Frames and pages of other origins get no port to post through, and the
    // handler itself lives in the shell's own world.
    webkit_user_content_manager_register_script_message_handler_in_world(messages, handlerName().c_str(), kBridgeWorld);
    addAppPageScript(messages, "gtk/message_relay.js", kBridgeWorld);
    addAppPageScript(messages, "gtk/message_port.js", nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                         if (event == WEBKIT_LOAD_COMMITTED) static_cast<MessageBridge*>(self)->committed();
                     }),
                     this);
}

void MessageBridge::disconnect() {
    if (messages_ != nullptr) {
        webkit_user_content_manager_unregister_script_message_handler_in_world(messages_, handlerName().c_str(),
                                                                               kBridgeWorld);
        webkit_user_content_manager_remove_all_scripts(messages_);
        g_signal_handlers_disconnect_by_data(messages_, this);
    }
    if (view_ != nullptr) g_signal_handlers_disconnect_by_data(view_, this);
    if (pool_ != nullptr) pool_->stop();
    messages_ = nullptr;
    view_ = nullptr;
    pool_ = nullptr;
    ++generation_;
}

void MessageBridge::committed() {
    ++generation_;
    appDocument_ = isAppUri(webkit_web_view_get_uri(view_));
}

void MessageBridge::receive(std::string message) {
    // Only the app's own top-level page has a port, and beyond that the
    // committed document must be ours, and so must the address the view shows
    // now (a navigation elsewhere may already have started). No reply could
    // reach another page, so the message is dropped.
    if (view_ == nullptr || !appDocument_ || !isAppUri(webkit_web_view_get_uri(view_))) {
        log::print("Dropped a page message: the view no longer shows the application's page");
        return;
    }
    // The reply, and with it this bridge and what the operations reach, is
    // held until the call has answered.
    calls_.receive(
        *pool_, std::move(message), [self = shared_from_this(), generation = generation_](std::string script) {
            postToMain([self, generation, script = std::move(script)] { self->deliver(generation, script); });
        });
}

void MessageBridge::tell(const std::string& script) {
    if (view_ == nullptr || !appDocument_ || !isAppUri(webkit_web_view_get_uri(view_))) return;
    deliver(generation_, script);
}

void MessageBridge::deliver(std::uint64_t generation, const std::string& script) {
    if (view_ == nullptr || generation != generation_) return;
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

}  // namespace velmarin::shell::gtk
