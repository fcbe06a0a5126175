// Writes what the page receives from the shell for the real App bindings, so
// that the page-side scripts can be tested under Node with real inputs:
//   operations.json     the full names bindApp registers, sorted: the one list
//                       the page's binding module is checked against
//   ipc.js, runtime.js  the two scripts as served
//   result-reply.js     a reply script settling the call id "@ID@" with a result
//   error-reply.js      a reply script settling the call id "@ID@" with a failure
//   tagged-reply.js     ... with a listing tagged "t-1"
//   changed-reply.js    ... with another listing, tagged "t-2"
//   unchanged-reply.js  ... saying the result tagged "t-1" is unchanged
//   levels-event.js     an event script telling "listingLevels" of "t-1"
#include <filesystem>
#include <fstream>
#include <iostream>

#include "desktop/app_bindings.hpp"
#include "shell/bridge.hpp"
#include "shell/shell_scripts.hpp"

namespace {

bool write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <output folder>\n";
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    velmarin::App app;
    velmarin::shell::Bindings bindings;
    velmarin::bindApp(bindings, app);
    velmarin::shell::ShellScripts scripts = velmarin::shell::shellScripts(bindings.names());

    using velmarin::json::JsonText;
    using velmarin::shell::CallResult;
    using velmarin::shell::replyScript;
    const CallResult failure = bindings.call("main.App.SetApproval", nlohmann::json::array({"7"}));
    const std::string listing = R"([{"id":"1","query":"SELECT 'ş'","approved":0}])";
    const CallResult tagged = CallResult::success(JsonText{std::make_shared<const std::string>(listing), "t-1"});
    const CallResult changed = CallResult::success(
        JsonText{std::make_shared<const std::string>(R"([{"id":"2","query":"SELECT 2","approved":0}])"), "t-2"});
    bool ok = write(folder + "/operations.json", nlohmann::json(bindings.names()).dump()) &&
              write(folder + "/ipc.js", scripts.ipc) && write(folder + "/runtime.js", scripts.runtime) &&
              write(folder + "/result-reply.js", replyScript("@ID@", CallResult::success(listing))) &&
              write(folder + "/error-reply.js", replyScript("@ID@", failure)) &&
              write(folder + "/tagged-reply.js", replyScript("@ID@", tagged)) &&
              write(folder + "/changed-reply.js", replyScript("@ID@", changed, "t-1")) &&
              write(folder + "/unchanged-reply.js", replyScript("@ID@", tagged, "t-1")) &&
              write(folder + "/levels-event.js",
                    velmarin::shell::eventScript(
                        "listingLevels", R"({"tag":"t-1","levels":{"high":1,"moderate":0,"low":2},"note":"ş"})"));
    if (!ok) {
        std::cerr << "cannot write into " << folder << "\n";
        return 1;
    }
    return 0;
}
