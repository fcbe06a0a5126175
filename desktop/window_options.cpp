#include "desktop/window_options.hpp"

#include "app/interface_texts.hpp"
#include "desktop/app_bindings.hpp"
#include "desktop/embedded_page.hpp"

namespace velmarin {

shell::WindowOptions windowOptions(App& app) {
    shell::WindowOptions options;
    options.title = texts::kWindowTitle;
    options.width = 900;
    options.height = 700;
    options.background = {255, 255, 255, 1};
    options.pageFiles = embeddedPageFiles();
    options.onStartup = [&app](shell::Context& context) { app.startup(context); };
    options.onShutdown = [&app](shell::Context& context) { app.shutdown(context); };
    bindApp(options.bindings, app);
    options.applicationId = VELMARIN_APPLICATION_ID;
    options.programName = "velmarin";
    options.version = VELMARIN_VERSION;
    options.onOpenFile = [&app](const std::string& path) { app.requestOpen(path); };
    options.onTarget = [&app](const std::string& path) { app.requestTarget(path); };
    options.onPageRestored = [&app] { app.pageRestored(); };
    options.texts.rendererLostTitle = texts::kRendererLostTitle;
    options.texts.rendererLostMessage = texts::kRendererLostMessage;
    options.texts.newArrivals = texts::newQueriesWaiting;
    options.texts.dialogButtons = {.open = std::string(texts::kOpenButton),
                                   .save = std::string(texts::kSaveButton),
                                   .cancel = std::string(texts::kCancelButton),
                                   .ok = std::string(texts::kOkButton)};
    return options;
}

}  // namespace velmarin
