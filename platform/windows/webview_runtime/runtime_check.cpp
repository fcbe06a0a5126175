#include "webview_runtime/runtime_check.hpp"

#include <string>
#include <utility>

namespace velmarin::webview_runtime {
namespace {

// Tells the user about a failed step; the failure then ends the start.
std::optional<Failure> reportFailure(RuntimeBackend& backend, Failure failure) {
    backend.showError(kErrorCaption, failure.text);
    return failure;
}

// Downloads, verifies and runs the bootstrap installer, then deletes it.
std::optional<Failure> installRuntime(RuntimeBackend& backend) {
    auto download = backend.downloadInstaller(kInstallerFileName);
    if (auto* failure = std::get_if<Failure>(&download)) {
        return reportFailure(backend, std::move(*failure));
    }
    const std::string& path = std::get<std::string>(download);

    if (auto failure = backend.verifySignature(path)) {
        return reportFailure(backend, std::move(*failure));
    }
    auto run = backend.runInstaller(path);
    if (auto* failure = std::get_if<Failure>(&run)) {
        return reportFailure(backend, std::move(*failure));
    }
    if (auto failure = backend.deleteFile(path)) {
        return reportFailure(backend, std::move(*failure));
    }
    if (std::get<std::uint32_t>(run) != 0) {
        backend.showError(kErrorCaption, kInstallFailedText);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> installPrompt(RuntimeStatus status) {
    switch (status) {
        case RuntimeStatus::UpToDate:
            return std::nullopt;
        case RuntimeStatus::Missing:
            return kRuntimeRequiredText;
        case RuntimeStatus::Outdated:
            return kRuntimeNeedsUpdateText;
    }
    return std::nullopt;
}

std::optional<Failure> runRuntimeCheck(RuntimeBackend& backend) {
    auto lookup = backend.installedVersion();
    if (auto* failure = std::get_if<Failure>(&lookup)) return std::move(*failure);

    std::optional<std::string_view> installed;
    if (const auto* found = std::get_if<RuntimeFound>(&lookup)) installed = found->version;

    const auto prompt = installPrompt(classifyRuntime(installed));
    if (!prompt) return std::nullopt;
    if (!backend.askOkCancel(kPromptCaption, *prompt)) {
        return Failure{std::string(kNotInstalledFailure)};
    }
    return installRuntime(backend);
}

}  // namespace velmarin::webview_runtime
