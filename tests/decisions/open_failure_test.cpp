// Files the log refuses to open, each with the kind of failure the program
// turns into its message, and each left exactly as it was: a file that is
// not a log must not become one, nor lose a byte, nor gain a -wal or -shm
// file beside it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <ostream>
#include <string>

#include "decisions/chain.hpp"
#include "decisions/decision_log.hpp"
#include "sample_batches.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

namespace velmarin {
namespace {

using decisions::DecisionLog;
using decisions::LogFailure;

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The SHA-256 of the file and of its -wal and -shm files, "missing" for
// each that is not there.
std::string digestsOf(const std::string& path) {
    decisions::Sha256 sha;
    std::string digests;
    for (const std::string& file : {path, path + "-wal", path + "-shm"})
        digests += file + ": " + (std::filesystem::exists(file) ? sha.hexOf(contentsOf(file)) : "missing") + "\n";
    return digests;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A log with a few entries, closed and checkpointed into the main file.
void writeLog(const std::string& path) {
    DecisionLog log(path);
    log.append(testing::headerOf(decisions::Action::ApproveAll), testing::numberedRows(1, 50));
}

struct OpenCase {
    std::string name;
    // Makes the file at the path given.
    std::function<void(const std::string&)> make;
    LogFailure failure;
    friend void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }
};

class RefusedFile : public ::testing::TestWithParam<OpenCase> {};

TEST_P(RefusedFile, FailsWithItsKindAndStaysAsItWas) {
    const OpenCase& c = GetParam();
    testing::TempDir dir;
    const std::string file = dir.file("decisions.sqlite");
    c.make(file);
    const std::string before = digestsOf(file);

    try {
        DecisionLog log(file);
        ADD_FAILURE() << "the file was opened";
    } catch (const decisions::LogError& error) {
        EXPECT_EQ(error.failure(), c.failure) << error.what();
        EXPECT_STRNE(error.what(), "");
    }
    EXPECT_EQ(digestsOf(file), before);
}

// Another program's database with a schema version of its own, as a
// decision log's would read.
auto anotherProgramsVersion(int version) {
    return [version](const std::string& path) {
        testing::RawConnection(path).run(
            "CREATE TABLE settings (name TEXT PRIMARY KEY, value TEXT); INSERT INTO settings VALUES ('theme', 'dark'); "
            "PRAGMA user_version = " +
            std::to_string(version));
    };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFile,
    ::testing::Values(
        OpenCase{"Text",
                 [](const std::string& path) {
                     writeFile(path, std::string(4096, 'x') + "\nthese are notes, not a database\n");
                 },
                 LogFailure::NotADatabase},
        OpenCase{"NewerVersion",
                 [](const std::string& path) {
                     writeLog(path);
                     testing::RawConnection(path).run("PRAGMA user_version = " +
                                                      std::to_string(decisions::kSchemaVersion + 1));
                 },
                 LogFailure::NewerVersion},
        OpenCase{"AnotherProgramsDatabase",
                 [](const std::string& path) {
                     testing::RawConnection(path).run("CREATE TABLE Approval (id, query, approved)");
                 },
                 LogFailure::NotADecisionLog},
        OpenCase{"AnotherProgramsDatabaseOfVersion1", anotherProgramsVersion(1), LogFailure::NotADecisionLog},
        OpenCase{"AnotherProgramsDatabaseOfVersion2", anotherProgramsVersion(2), LogFailure::NotADecisionLog},
        OpenCase{"AnotherProgramsDatabaseOfTheCurrentVersion", anotherProgramsVersion(decisions::kSchemaVersion),
                 LogFailure::NotADecisionLog},
        OpenCase{"MarkedAsAnotherProgramsDatabase",
                 [](const std::string& path) {
                     writeLog(path);
                     testing::RawConnection(path).run("PRAGMA application_id = 1234");
                 },
                 LogFailure::NotADecisionLog},
        OpenCase{"LogWithATableAdded",
                 [](const std::string& path) {
                     writeLog(path);
                     testing::RawConnection(path).run("CREATE TABLE notes (text)");
                 },
                 LogFailure::NotADecisionLog},
        OpenCase{"DamagedSchemaPage",
                 [](const std::string& path) {
                     writeLog(path);
                     // Page 1 past the file header holds the schema's tree.
                     std::string bytes = contentsOf(path);
                     std::fill(bytes.begin() + 100, bytes.begin() + 4096, '\xA5');
                     writeFile(path, bytes);
                 },
                 LogFailure::Damaged}),
    [](const auto& info) { return info.param.name; });

TEST(RefusedPath, AFolderOrAMissingFolderCannotBeOpened) {
    testing::TempDir dir;
    for (const std::string& path : {dir.path().string(), dir.file("missing/decisions.sqlite")}) {
        try {
            DecisionLog log(path);
            ADD_FAILURE() << path << " was opened";
        } catch (const decisions::LogError& error) {
            EXPECT_EQ(error.failure(), LogFailure::CannotOpen) << path << ": " << error.what();
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

constexpr uid_t kNobody = 65534;

// In a child process without root, which file permissions do not bind:
// answers 0 when opening the log fails as read-only.
int openAsUnprivilegedUser(const std::string& file) {
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
        std::cerr << "cannot give up root\n";
        return 2;
    }
    try {
        DecisionLog log(file);
        std::cerr << "the read-only file was opened\n";
        return 1;
    } catch (const decisions::LogError& error) {
        if (error.failure() == LogFailure::ReadOnly) return 0;
        std::cerr << "failed as " << decisions::logFailureWord(error.failure()) << ": " << error.what() << "\n";
        return 1;
    }
}

TEST(RefusedPath, AReadOnlyLogFailsAsReadOnly) {
    testing::TempDir dir;
    const std::string file = dir.file("decisions.sqlite");
    writeLog(file);
    const std::string before = digestsOf(file);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);

    EXPECT_EXIT(std::exit(openAsUnprivilegedUser(file)), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(digestsOf(file), before);
}

}  // namespace
}  // namespace velmarin
