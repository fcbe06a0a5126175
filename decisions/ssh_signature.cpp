#include "decisions/ssh_signature.hpp"

#include <glib.h>
#include <glib/gstdio.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "decisions/checkpoint.hpp"
#include "program_run.hpp"

namespace velmarin::decisions {
namespace {

const std::string kNamespace(kSignatureNamespace);
// The principal the reviewer's own key is listed under when no
// allowed-signers file is set.
constexpr const char* kOwnPrincipal = "velmarin-reviewer";

std::string trimmed(const std::string& text) {
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// A path as git takes it: "~/" at its start is the home folder.
std::string expandedPath(const std::string& path, const std::string& home) {
    if (path.rfind("~/", 0) == 0) return home + path.substr(1);
    return path;
}

// A value of the user's git settings, or "" when unset or git is missing.
std::string gitSetting(const std::string& name, const std::string& home) {
    const ProgramResult result = runProgram({"git", "config", "--global", "--get", name}, {}, {{"HOME", home}});
    return result.succeeded() ? trimmed(result.output) : std::string();
}

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A folder of its own for the files one run of ssh-keygen reads and
// writes, removed with everything in it when it goes.
class ScratchFolder {
public:
    ScratchFolder() {
        GError* error = nullptr;
        gchar* path = g_dir_make_tmp("velmarin-signature-XXXXXX", &error);
        if (path == nullptr) {
            failure_ = error->message;
            g_error_free(error);
            return;
        }
        path_ = path;
        g_free(path);
    }
    ~ScratchFolder() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool made() const { return !path_.empty(); }
    const std::string& failure() const { return failure_; }

    // Writes bytes to the file name in the folder and answers its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::string file = path_ + "/" + name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

private:
    std::string path_;
    std::string failure_;
};

// The public half of key: its .pub file, or what ssh-keygen derives from a
// private key that needs no passphrase; "" when neither.
std::string publicKeyOf(const std::string& key) {
    const bool isPublic = key.size() > 4 && key.substr(key.size() - 4) == ".pub";
    const std::string pub = isPublic ? key : key + ".pub";
    if (std::filesystem::exists(pub)) return trimmed(contentsOf(pub));
    const ProgramResult derived = runProgram({"ssh-keygen", "-y", "-f", key}, {}, {{"SSH_ASKPASS_REQUIRE", "never"}});
    return derived.succeeded() ? trimmed(derived.output) : std::string();
}

// ssh-keygen -Y verify of the signature over the text at textFile, by a
// key that allowed lists under principal.
bool verifiedBy(const std::string& allowed, const std::string& principal, const std::string& signatureFile,
                const std::string& textFile) {
    return runProgram(
               {"ssh-keygen", "-Y", "verify", "-f", allowed, "-I", principal, "-n", kNamespace, "-s", signatureFile},
               textFile)
        .succeeded();
}

}  // namespace

SigningSetup signingSetupOf(const std::string& home) {
    SigningSetup setup;
    const std::string allowed = gitSetting("gpg.ssh.allowedSignersFile", home);
    if (!allowed.empty()) setup.allowedSigners = expandedPath(allowed, home);
    if (gitSetting("gpg.format", home) == "ssh") {
        const std::string named = expandedPath(gitSetting("user.signingkey", home), home);
        // A key given inline ("key::ssh-ed25519 ...") is not a file to sign
        // with.
        if (!named.empty() && std::filesystem::is_regular_file(named)) {
            setup.key = named;
            return setup;
        }
    }
    for (const char* name : {"id_ed25519", "id_ecdsa", "id_rsa"}) {
        const std::string key = home + "/.ssh/" + name;
        if (std::filesystem::is_regular_file(key)) {
            setup.key = key;
            break;
        }
    }
    return setup;
}

bool sshKeygenAvailable() {
    gchar* path = g_find_program_in_path("ssh-keygen");
    const bool found = path != nullptr;
    g_free(path);
    return found;
}

std::optional<std::string> signText(const std::string& text, const std::string& key, std::string& failure) {
    if (!sshKeygenAvailable()) {
        failure = "ssh-keygen is not installed";
        return std::nullopt;
    }
    ScratchFolder scratch;
    if (!scratch.made()) {
        failure = scratch.failure();
        return std::nullopt;
    }
    const std::string textFile = scratch.write("checkpoint", text);
    const ProgramResult signing = runProgram({"ssh-keygen", "-Y", "sign", "-f", key, "-n", kNamespace, textFile}, {},
                                             {{"SSH_ASKPASS_REQUIRE", "never"}});
    if (!signing.succeeded()) {
        failure = "ssh-keygen did not sign with " + key + ": " + trimmed(signing.errors);
        return std::nullopt;
    }
    return contentsOf(textFile + ".sig");
}

SignatureCheck checkSignature(const std::string& text, const std::string& signature, const SigningSetup& setup) {
    if (!sshKeygenAvailable()) return SignatureCheck::CannotCheck;
    ScratchFolder scratch;
    if (!scratch.made()) return SignatureCheck::CannotCheck;
    const std::string textFile = scratch.write("checkpoint", text);
    const std::string signatureFile = scratch.write("checkpoint.sig", signature);

    if (setup.allowedSigners) {
        // The principals the file lists for the key that signed; none: the
        // key does not count.
        const ProgramResult found =
            runProgram({"ssh-keygen", "-Y", "find-principals", "-s", signatureFile, "-f", *setup.allowedSigners});
        if (!found.succeeded()) return SignatureCheck::Bad;
        const std::string principals = trimmed(found.output);
        const std::string principal = principals.substr(0, principals.find('\n'));
        return verifiedBy(*setup.allowedSigners, principal, signatureFile, textFile) ? SignatureCheck::Good
                                                                                     : SignatureCheck::Bad;
    }
    if (setup.key) {
        const std::string publicKey = publicKeyOf(*setup.key);
        if (!publicKey.empty()) {
            const std::string allowed =
                scratch.write("allowed_signers", std::string(kOwnPrincipal) + " " + publicKey + "\n");
            return verifiedBy(allowed, kOwnPrincipal, signatureFile, textFile) ? SignatureCheck::Good
                                                                               : SignatureCheck::Bad;
        }
    }
    // Nothing says whose key counts: the signature is checked in itself.
    return runProgram({"ssh-keygen", "-Y", "check-novalidate", "-n", kNamespace, "-s", signatureFile}, textFile)
                   .succeeded()
               ? SignatureCheck::Good
               : SignatureCheck::Bad;
}

}  // namespace velmarin::decisions
