#pragma once
// OpenSSH's file signatures over a checkpoint's text, made and checked by
// ssh-keygen (-Y sign, -Y verify, -Y check-novalidate), the form git uses
// for signed commits. ssh-keygen runs as its own process, in a session of
// its own so that it can never stop to ask for a passphrase on a terminal;
// a key that needs one and is in no agent does not sign.

#include <optional>
#include <string>

namespace velmarin::decisions {

// Which key signs, and whose signatures count.
struct SigningSetup {
    // The private key ssh-keygen signs with (or its public half, whose
    // private key an agent holds); nullopt: checkpoints are written
    // unsigned.
    std::optional<std::string> key;
    // The reviewer's allowed-signers file (git's gpg.ssh.allowedSignersFile):
    // a signature counts only when made by a key it lists.
    std::optional<std::string> allowedSigners;
};

// The setup of the user whose home folder is home: the key named by git's
// user.signingkey when git signs with SSH keys (gpg.format ssh) and it
// names a file, or else the first of ~/.ssh/id_ed25519, id_ecdsa and
// id_rsa that exists; the allowed-signers file git names.
SigningSetup signingSetupOf(const std::string& home);

// Whether ssh-keygen can be run.
bool sshKeygenAvailable();

// The armored signature of text by key, or nullopt when ssh-keygen is
// missing or does not sign (why goes into failure).
std::optional<std::string> signText(const std::string& text, const std::string& key, std::string& failure);

enum class SignatureCheck {
    // Made over text by a key that counts: one the allowed-signers file
    // lists, or else the setup's own key; with neither, any key.
    Good,
    // Not a signature of text, or made by a key that does not count.
    Bad,
    // ssh-keygen cannot be run.
    CannotCheck,
};

SignatureCheck checkSignature(const std::string& text, const std::string& signature, const SigningSetup& setup);

}  // namespace velmarin::decisions
