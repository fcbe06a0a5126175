#include "shell/gtk/web_view.hpp"

#include <memory>

#include <webkit2/webkit2.h>

#include "shell/glib_ptr.hpp"
#include "shell/gtk/scheme_handler.hpp"

namespace velmarin::shell::gtk {
namespace {

WebKitSettings* appSettings() {
    return webkit_settings_new_with_settings("enable-developer-extras", FALSE,
                                             "enable-back-forward-navigation-gestures", FALSE,
                                             "enable-write-console-messages-to-stdout", FALSE, nullptr);
}

}  // namespace

GdkRGBA webViewBackground(const Rgba& background) {
    // The page shows on a solid background until it paints.
    return GdkRGBA{background.r / 255.0, background.g / 255.0, background.b / 255.0, background.a == 0 ? 0.0 : 1.0};
}

std::string webViewDataFolder(const std::string& userDataFolder, const std::string& executablePath) {
    const GCharPtr name(g_path_get_basename(executablePath.c_str()));
    const GCharPtr folder(g_build_filename(userDataFolder.c_str(), name.get(), nullptr));
    return folder.get();
}

std::string executablePath() {
    const GCharPtr path(g_file_read_link("/proc/self/exe", nullptr));
    if (path) return path.get();
    const char* name = g_get_prgname();
    return name ? name : "velmarin";
}

WebKitWebView* createWebView(const std::string& dataFolder, const Rgba& background,
                             std::shared_ptr<const PageServer> server, WebKitUserContentManager* messages) {
    // The context keeps the data manager, and the view the context and the
    // settings: each takes a reference of its own.
    const GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
        "base-data-directory", dataFolder.c_str(), "base-cache-directory", dataFolder.c_str(), nullptr));
    const GObjectPtr<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(data.get()));
    registerAppScheme(context.get(), std::move(server));

    const GObjectPtr<WebKitSettings> settings(appSettings());
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(), "settings",
                                              settings.get(), "user-content-manager", messages, nullptr));

    const GdkRGBA colour = webViewBackground(background);
    webkit_web_view_set_background_color(view, &colour);
    // No browser menu on a right click.
    g_signal_connect(view, "context-menu",
                     G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                    gpointer) -> gboolean { return TRUE; }),
                     nullptr);
    return view;
}

}  // namespace velmarin::shell::gtk
