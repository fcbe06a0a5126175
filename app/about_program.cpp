// App's AboutProgram: what the page's About box says of the program and of
// the places it keeps the reviewer's files.

#include <glib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/app.hpp"
#include "app/interface_texts.hpp"
#include "json/json_string.hpp"

namespace velmarin {

json::JsonText App::AboutProgram() {
    // The settings (the zoom level, the window's size) are the shell's, kept
    // in the XDG config folder as GLib finds it.
    const std::filesystem::path settings = std::filesystem::path(g_get_user_config_dir()) / "velmarin";
    json::JsonBuffer out(R"({"name":)");
    out.appendString(texts::kProgramName);
    out.appendRaw(R"(,"version":)");
    out.appendString(VELMARIN_VERSION);
    out.appendRaw(R"(,"licence":)");
    out.appendString(texts::kLicence);
    out.appendRaw(R"(,"decisionLog":)");
    out.appendString(journal_.path());
    out.appendRaw(R"(,"settingsFolder":)");
    out.appendString(settings.string());
    out.appendRaw(R"(,"recentFilesFolder":)");
    out.appendString(recentFiles_.file().parent_path().string());
    out.appendRaw('}');
    // Small and asked for seldom: no tag.
    return {std::make_shared<const std::string>(std::move(out).take()), {}};
}

}  // namespace velmarin
