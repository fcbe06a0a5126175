// Checkpoints held against a log changed by hand after them: each change
// leaves the chain whole, as a forger who knows its format can, and the
// checkpoint shows it. Signed checkpoints need ssh-keygen, and are skipped
// without it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>

#include "decisions/chain.hpp"
#include "decisions/checkpoint.hpp"
#include "decisions/checkpoint_check.hpp"
#include "decisions/decision_log.hpp"
#include "decisions/ssh_signature.hpp"
#include "decisions/verification.hpp"
#include "sample_batches.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"
#include "tampering_cases.hpp"

namespace velmarin {
namespace {

using decisions::CheckpointFile;
using decisions::CheckpointVerdict;
using decisions::DecisionLog;

// A key pair without a passphrase, made by ssh-keygen.
std::string makeKey(const testing::TempDir& dir, const std::string& name) {
    std::string key = dir.file(name);
    const std::string command = "ssh-keygen -q -t ed25519 -N '' -C " + name + " -f '" + key + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return key;
}

CheckpointFile unsignedFile(const decisions::Checkpoint& checkpoint) {
    return *decisions::parseCheckpointFile(decisions::checkpointFileText(checkpoint, std::nullopt));
}

CheckpointFile signedFile(const decisions::Checkpoint& checkpoint, const std::string& key) {
    std::string failure;
    const std::optional<std::string> signature =
        decisions::signText(decisions::checkpointText(checkpoint), key, failure);
    EXPECT_TRUE(signature) << failure;
    return *decisions::parseCheckpointFile(decisions::checkpointFileText(checkpoint, signature));
}

TEST(CheckpointFile, ReadsBackAsWrittenAndRefusesAnythingElse) {
    const decisions::Checkpoint checkpoint{decisions::kApplicationId, "0d5f5a0e-3c1e-4f7a-9d1b-6c0f2f8e4a11", 320,
                                           std::string(64, 'a'), 1798964102118};
    const std::string text = decisions::checkpointFileText(checkpoint, std::nullopt);
    EXPECT_EQ(text,
              "velmarin decision log checkpoint\napplication-id: 1447841106\n"
              "log-id: 0d5f5a0e-3c1e-4f7a-9d1b-6c0f2f8e4a11\nentries: 320\nentry-hash: " +
                  std::string(64, 'a') + "\ntime: 2027-01-03T08:15:02.118Z\nunsigned\n");
    const std::optional<CheckpointFile> read = decisions::parseCheckpointFile(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->checkpoint, checkpoint);
    EXPECT_FALSE(read->signature);

    const std::string signature = "-----BEGIN SSH SIGNATURE-----\nU1NIU0lH\n-----END SSH SIGNATURE-----\n";
    const std::optional<CheckpointFile> withSignature =
        decisions::parseCheckpointFile(decisions::checkpointFileText(checkpoint, signature));
    ASSERT_TRUE(withSignature);
    EXPECT_EQ(withSignature->signature, signature);
    EXPECT_EQ(withSignature->signedText, decisions::checkpointText(checkpoint));

    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string changed = text;
        changed.replace(changed.find(from), from.size(), to);
        return changed;
    };
    for (const std::string& bad :
         {std::string(), text.substr(0, text.size() - 9), replaced("entries: 320", "entries: -3"),
          replaced("entries: 320", "entries: 3x"), replaced(std::string(64, 'a'), "abc"),
          replaced("2027-01-03T08:15:02.118Z", "yesterday"), replaced("log-id", "log"), text + "more\n"})
        EXPECT_FALSE(decisions::parseCheckpointFile(bad)) << bad;
}

// A change made to the log after its checkpoint was taken, or to the
// checkpoint, and the verdict.
struct CheckpointCase {
    std::string name;
    // Run on a plain connection to the sample log, its triggers dropped;
    // may be empty.
    std::function<void(testing::RawConnection&)> tamper;
    // Changes the checkpoint before its file is written; may be empty.
    std::function<void(decisions::Checkpoint&)> forge;
    CheckpointVerdict verdict;
    friend void PrintTo(const CheckpointCase& c, std::ostream* out) { *out << c.name; }
};

auto runs(const std::string& sql) {
    return [sql](testing::RawConnection& raw) { raw.run(sql); };
}

const std::vector<CheckpointCase>& checkpointCases() {
    static const std::vector<CheckpointCase> cases = {
        {"NothingChanged", {}, {}, CheckpointVerdict::Holds},
        {"DecisionsAddedSince", [](testing::RawConnection&) {}, {}, CheckpointVerdict::Holds},
        {"WholeBatchesRemovedFromTheEnd",
         runs("DELETE FROM decision_entry WHERE seq >= 3; DELETE FROM decision_batch WHERE first_seq >= 3"),
         {},
         CheckpointVerdict::Shortened},
        {"LastEntryReplacedByAForgedOneWithItsHashRecomputed",
         [](testing::RawConnection& raw) {
             decisions::Sha256 sha;
             raw.run("UPDATE decision_entry SET query = 'DELETE FROM orders', query_sha256 = X'" +
                     sha.hexOf("DELETE FROM orders") + "' WHERE seq = 7");
             testing::rehash(raw, 7);
         },
         {},
         CheckpointVerdict::Rewritten},
        {"CountRaised", {}, [](decisions::Checkpoint& c) { c.entryCount += 5; }, CheckpointVerdict::Shortened},
        {"HashChanged",
         {},
         [](decisions::Checkpoint& c) { c.entryHash = std::string(64, 'f'); },
         CheckpointVerdict::Rewritten},
        {"AnotherLogsId",
         {},
         [](decisions::Checkpoint& c) { c.logId = decisions::newBatchId(); },
         CheckpointVerdict::OtherLog},
    };
    return cases;
}

class CheckpointAgainstLog : public ::testing::TestWithParam<CheckpointCase> {};

TEST_P(CheckpointAgainstLog, GivesItsVerdictWhileTheChainStaysWhole) {
    const CheckpointCase& c = GetParam();
    testing::TempDir dir;
    const std::string file = dir.file("decisions.sqlite");
    decisions::Checkpoint checkpoint;
    {
        DecisionLog log(file);
        testing::writeSampleLog(log);
        checkpoint = decisions::checkpointOf(log);
        EXPECT_EQ(checkpoint.entryCount, 7);
        EXPECT_EQ(checkpoint.entryHash, log.latestHash());
        if (c.name == "DecisionsAddedSince")
            log.append(testing::headerOf(decisions::Action::Approve), testing::numberedRows(20, 3));
    }
    if (c.forge) c.forge(checkpoint);
    if (c.tamper) testing::tamperWith(file, {c.name, c.tamper, decisions::Fault::None, 0});

    DecisionLog log(file);
    EXPECT_TRUE(decisions::verify(log).whole()) << "the chain alone shows the change";
    const decisions::CheckpointCheck check = decisions::checkAgainst(log, unsignedFile(checkpoint), {});
    EXPECT_EQ(check.verdict, c.verdict);
    EXPECT_FALSE(check.signedFile);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckpointAgainstLog, ::testing::ValuesIn(checkpointCases()),
                         [](const auto& info) { return info.param.name; });

class SignedCheckpoint : public ::testing::Test {
protected:
    void SetUp() override {
        if (!decisions::sshKeygenAvailable()) GTEST_SKIP() << "ssh-keygen is not installed (package openssh-client)";
        log_.emplace(dir_.file("decisions.sqlite"));
        testing::writeSampleLog(*log_);
        checkpoint_ = decisions::checkpointOf(*log_);
        ownKey_ = makeKey(dir_, "reviewer");
    }

    decisions::CheckpointCheck check(const CheckpointFile& file, const decisions::SigningSetup& setup) {
        return decisions::checkAgainst(*log_, file, setup);
    }

    testing::TempDir dir_;
    std::optional<DecisionLog> log_;
    decisions::Checkpoint checkpoint_;
    std::string ownKey_;
};

TEST_F(SignedCheckpoint, HoldsWhenSignedByTheReviewersKey) {
    const decisions::CheckpointCheck result = check(signedFile(checkpoint_, ownKey_), {ownKey_, std::nullopt});
    EXPECT_EQ(result.verdict, CheckpointVerdict::Holds);
    EXPECT_TRUE(result.signedFile);
    EXPECT_TRUE(result.signatureChecked);
}

TEST_F(SignedCheckpoint, FailsWhenChangedAfterSigningOrSignedByAnotherKey) {
    const std::string otherKey = makeKey(dir_, "someone-else");
    CheckpointFile countChanged = signedFile(checkpoint_, ownKey_);
    std::string text = countChanged.signedText;
    text.replace(text.find("entries: 7"), 10, "entries: 6");
    countChanged = *decisions::parseCheckpointFile(text + *countChanged.signature);

    const decisions::SigningSetup own{ownKey_, std::nullopt};
    EXPECT_EQ(check(countChanged, own).verdict, CheckpointVerdict::BadSignature);
    EXPECT_EQ(check(signedFile(checkpoint_, otherKey), own).verdict, CheckpointVerdict::BadSignature);
    // With no key of the reviewer's to compare with, a good signature of
    // any key holds; a changed text still fails.
    EXPECT_EQ(check(signedFile(checkpoint_, otherKey), {}).verdict, CheckpointVerdict::Holds);
    EXPECT_EQ(check(countChanged, {}).verdict, CheckpointVerdict::BadSignature);
}

TEST_F(SignedCheckpoint, CountsOnlyTheKeysOfTheAllowedSignersFile) {
    const std::string otherKey = makeKey(dir_, "someone-else");
    const std::string allowed = dir_.file("allowed_signers");
    {
        std::ofstream out(allowed);
        std::ifstream pub(otherKey + ".pub");
        out << "colleague@example.org " << std::string(std::istreambuf_iterator<char>(pub), {});
    }
    const decisions::SigningSetup setup{ownKey_, allowed};
    EXPECT_EQ(check(signedFile(checkpoint_, otherKey), setup).verdict, CheckpointVerdict::Holds);
    EXPECT_EQ(check(signedFile(checkpoint_, ownKey_), setup).verdict, CheckpointVerdict::BadSignature);
}

TEST(SigningSetup, TakesGitsSigningKeyOrTheFirstDefaultKey) {
    if (!decisions::sshKeygenAvailable()) GTEST_SKIP() << "ssh-keygen is not installed (package openssh-client)";
    testing::TempDir home;
    std::filesystem::create_directories(home.file(".ssh"));
    EXPECT_EQ(decisions::signingSetupOf(home.path().string()).key, std::nullopt);
    makeKey(home, ".ssh/id_rsa");
    const std::string ecdsa = makeKey(home, ".ssh/id_ecdsa");
    EXPECT_EQ(decisions::signingSetupOf(home.path().string()).key, ecdsa);

    const std::string named = makeKey(home, "signing");
    std::ofstream(home.file(".gitconfig")) << "[gpg]\n\tformat = ssh\n[gpg \"ssh\"]\n\tallowedSignersFile = "
                                              "~/allowed\n[user]\n\tsigningkey = ~/signing\n";
    const decisions::SigningSetup setup = decisions::signingSetupOf(home.path().string());
    if (!std::filesystem::exists("/usr/bin/git")) {
        EXPECT_EQ(setup.key, ecdsa);
        GTEST_SKIP() << "git is not installed: its settings are not read";
    }
    EXPECT_EQ(setup.key, named);
    EXPECT_EQ(setup.allowedSigners, home.file("allowed"));
}

}  // namespace
}  // namespace velmarin
