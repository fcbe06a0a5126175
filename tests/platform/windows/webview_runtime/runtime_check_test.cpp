#include "webview_runtime/runtime_check.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velmarin::webview_runtime {
namespace {

// What each backend call answers in one scenario: by default no runtime is
// installed, the user chooses OK and every step succeeds.
struct Script {
    RuntimeLookup lookup = RuntimeAbsent{};
    bool userChoosesOk = true;
    DownloadResult download = std::string("C:\\Temp\\MicrosoftEdgeWebview2Setup.exe");
    std::optional<Failure> verify;
    InstallerResult run = std::uint32_t{0};
    std::optional<Failure> remove;

    Script installed(std::string version) && {
        lookup = RuntimeFound{std::move(version)};
        return std::move(*this);
    }
    Script lookupFails(std::string text) && {
        lookup = Failure{std::move(text)};
        return std::move(*this);
    }
    Script userCancels() && {
        userChoosesOk = false;
        return std::move(*this);
    }
    Script downloadFails(std::string text) && {
        download = Failure{std::move(text)};
        return std::move(*this);
    }
    Script signatureRejected(std::string text) && {
        verify = Failure{std::move(text)};
        return std::move(*this);
    }
    Script installerCannotStart(std::string text) && {
        run = Failure{std::move(text)};
        return std::move(*this);
    }
    Script installerExits(std::uint32_t code) && {
        run = code;
        return std::move(*this);
    }
    Script deletionFails(std::string text) && {
        remove = Failure{std::move(text)};
        return std::move(*this);
    }
};

// Answers from a script and records every call, with its arguments, in order.
class ScriptedBackend : public RuntimeBackend {
public:
    explicit ScriptedBackend(Script script) : script_(std::move(script)) {}

    RuntimeLookup installedVersion() override {
        calls.emplace_back("installedVersion");
        return script_.lookup;
    }
    bool askOkCancel(std::string_view caption, std::string_view text) override {
        calls.push_back("ask [" + std::string(caption) + "] " + std::string(text));
        return script_.userChoosesOk;
    }
    DownloadResult downloadInstaller(std::string_view fileName) override {
        calls.push_back("download " + std::string(fileName));
        return script_.download;
    }
    std::optional<Failure> verifySignature(const std::string& path) override {
        calls.push_back("verify " + path);
        return script_.verify;
    }
    InstallerResult runInstaller(const std::string& path) override {
        calls.push_back("run " + path);
        return script_.run;
    }
    std::optional<Failure> deleteFile(const std::string& path) override {
        calls.push_back("delete " + path);
        return script_.remove;
    }
    void showError(std::string_view caption, std::string_view text) override {
        calls.push_back("error [" + std::string(caption) + "] " + std::string(text));
    }

    std::vector<std::string> calls;

private:
    Script script_;
};

const std::string kRequired =
    "ask [Missing Requirements] The WebView2 runtime is required. Press Ok to download and "
    "install. Note: The installer will download silently so please wait.";
const std::string kNeedsUpdate =
    "ask [Missing Requirements] The WebView2 runtime needs updating. Press Ok to download and "
    "install. Note: The installer will download silently so please wait.";
const std::string kDownload = "download MicrosoftEdgeWebview2Setup.exe";
const std::string kVerify = "verify C:\\Temp\\MicrosoftEdgeWebview2Setup.exe";
const std::string kRun = "run C:\\Temp\\MicrosoftEdgeWebview2Setup.exe";
const std::string kDelete = "delete C:\\Temp\\MicrosoftEdgeWebview2Setup.exe";

struct Scenario {
    std::string name;
    Script script;
    std::vector<std::string> expectedCalls;
    std::optional<Failure> expectedResult;
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

class RuntimeCheckTest : public testing::TestWithParam<Scenario> {};

TEST_P(RuntimeCheckTest, CallsTheBackendInOrderAndEndsAsExpected) {
    ScriptedBackend backend(GetParam().script);
    const auto result = runRuntimeCheck(backend);
    EXPECT_EQ(backend.calls, GetParam().expectedCalls);
    EXPECT_EQ(result, GetParam().expectedResult);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, RuntimeCheckTest,
    testing::Values(
        Scenario{"MinimumVersionPasses", Script().installed("94.0.992.31"), {"installedVersion"}, {}},
        Scenario{"NewerVersionPasses", Script().installed("120.0.2210.91"), {"installedVersion"}, {}},
        Scenario{"LookupErrorEndsTheStartWithoutABox",
                 Script().lookupFails("Access is denied."),
                 {"installedVersion"},
                 Failure{"Access is denied."}},
        Scenario{"MissingAndCancelled",
                 Script().userCancels(),
                 {"installedVersion", kRequired},
                 Failure{"WebView2 runtime not installed"}},
        Scenario{"OutdatedAndCancelled",
                 Script().installed("93.0.961.52").userCancels(),
                 {"installedVersion", kNeedsUpdate},
                 Failure{"WebView2 runtime not installed"}},
        Scenario{"UnreadableVersionIsOfferedTheUpdate",
                 Script().installed("garbled").userCancels(),
                 {"installedVersion", kNeedsUpdate},
                 Failure{"WebView2 runtime not installed"}},
        Scenario{
            "MissingAndInstalled", Script(), {"installedVersion", kRequired, kDownload, kVerify, kRun, kDelete}, {}},
        Scenario{"OutdatedAndInstalled",
                 Script().installed("94.0.992.30"),
                 {"installedVersion", kNeedsUpdate, kDownload, kVerify, kRun, kDelete},
                 {}},
        Scenario{"DownloadFails",
                 Script().downloadFails("HTTP status 404"),
                 {"installedVersion", kRequired, kDownload, "error [Error] HTTP status 404"},
                 Failure{"HTTP status 404"}},
        Scenario{
            "SignatureRejectedSoInstallerNeverRuns",
            Script().signatureRejected("The file is not signed by Microsoft."),
            {"installedVersion", kRequired, kDownload, kVerify, "error [Error] The file is not signed by Microsoft."},
            Failure{"The file is not signed by Microsoft."}},
        Scenario{"InstallerCannotStart",
                 Script().installerCannotStart("The system cannot execute the specified program."),
                 {"installedVersion", kRequired, kDownload, kVerify, kRun,
                  "error [Error] The system cannot execute the specified program."},
                 Failure{"The system cannot execute the specified program."}},
        Scenario{"DeletionFails",
                 Script().deletionFails("The process cannot access the file."),
                 {"installedVersion", kRequired, kDownload, kVerify, kRun, kDelete,
                  "error [Error] The process cannot access the file."},
                 Failure{"The process cannot access the file."}},
        // A failed install is reported but the start goes on: creating the
        // web view decides whether the runtime is usable after all.
        Scenario{"InstallerExitsNonZero",
                 Script().installerExits(0x80040c01),
                 {"installedVersion", kRequired, kDownload, kVerify, kRun, kDelete,
                  "error [Error] The runtime failed to install correctly. Please try again."},
                 {}},
        // The deletion failure ends the start, so the exit code is not reported.
        Scenario{"InstallerExitsNonZeroAndDeletionFails",
                 Script().installerExits(1).deletionFails("The process cannot access the file."),
                 {"installedVersion", kRequired, kDownload, kVerify, kRun, kDelete,
                  "error [Error] The process cannot access the file."},
                 Failure{"The process cannot access the file."}}),
    [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
}  // namespace velmarin::webview_runtime
