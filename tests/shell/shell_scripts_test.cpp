#include "shell/shell_scripts.hpp"

#include <gtest/gtest.h>

#include "support/source_file.hpp"

namespace velmarin::shell {
namespace {

TEST(ShellScripts, EmbeddedFilesAreTheSourceFiles) {
    EXPECT_EQ(ipcScriptSource(), testing::readSourceFile(VELMARIN_SHELL_DIR "/scripts/ipc.js"));
    EXPECT_EQ(runtimeScriptSource(), testing::readSourceFile(VELMARIN_SHELL_DIR "/scripts/runtime.js"));
    EXPECT_EQ(windowIconPng(), testing::readSourceFile(VELMARIN_LOGO_PNG));
    EXPECT_TRUE(windowIconPng().starts_with("\x89PNG\r\n\x1a\n"));
}

TEST(ShellScripts, RuntimeBeginsWithTheOperationsDescription) {
    std::vector<std::string> names{"main.App.ApproveAll", "main.App.SetApproval"};
    const std::string description =
        "window.__velmarinBridge.operations = [\"main.App.ApproveAll\",\"main.App.SetApproval\"];\n";
    EXPECT_EQ(operationsDescription(names), description);
    ShellScripts scripts = shellScripts(names);
    EXPECT_EQ(scripts.ipc, ipcScriptSource());
    EXPECT_EQ(scripts.runtime, description + std::string(runtimeScriptSource()));
}

TEST(ShellScripts, DescriptionEscapesNames) {
    EXPECT_EQ(operationsDescription({"a\"];alert(1);//"}),
              "window.__velmarinBridge.operations = [\"a\\\"];alert(1);//\"];\n");
    EXPECT_EQ(operationsDescription({}), "window.__velmarinBridge.operations = [];\n");
}

}  // namespace
}  // namespace velmarin::shell
