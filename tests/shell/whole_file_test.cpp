// Files written whole or not at all: the new content appears in one step,
// with the access asked for, and a write that fails leaves the file as it
// was and nothing beside it.
#include "shell/whole_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace velmarin::shell {
namespace {

std::string contentOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

mode_t modeOf(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 0777;
}

// Sets the process's umask while it lives.
class Umask {
public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t previous_;
};

class WholeFile : public ::testing::Test {
protected:
    testing::TempDir dir;
    Umask mask{022};
};

TEST_F(WholeFile, TextReplacesTheFileInAFolderMadeForItReadableByItsOwnerAlone) {
    const std::filesystem::path target = dir.path() / "state" / "settings.json";
    replaceFileWhole(target, "first");
    EXPECT_EQ(contentOf(target), "first");
    replaceFileWhole(target, "second, longer");
    EXPECT_EQ(contentOf(target), "second, longer");
    EXPECT_EQ(modeOf(target), 0600u);
    EXPECT_EQ(namesIn(target.parent_path()), std::vector<std::string>{"settings.json"});
}

TEST_F(WholeFile, EachAccessGivesTheNewFileItsMode) {
    struct Case {
        FileAccess access;
        mode_t mode;
    };
    for (const Case& c : {Case{FileAccess::OwnerOnly, 0600}, Case{FileAccess::Usual, 0644}}) {
        const std::filesystem::path target = dir.path() / "export.csv";
        replaceFileWith(target, c.access, [](const std::string& newFile) { std::ofstream(newFile) << "rows"; });
        EXPECT_EQ(contentOf(target), "rows");
        EXPECT_EQ(modeOf(target), c.mode);
        std::filesystem::remove(target);
    }
}

TEST_F(WholeFile, AWriteThatFailsLeavesTheFileAsItWasAndNothingBesideIt) {
    const std::filesystem::path target = dir.path() / "export.csv";
    std::ofstream(target) << "old";
    EXPECT_THROW(replaceFileWith(target, FileAccess::Usual,
                                 [](const std::string& newFile) {
                                     std::ofstream(newFile) << "half";
                                     throw std::runtime_error("the log could not be read");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"export.csv"});
}

TEST_F(WholeFile, AFolderThatIsNotThereFailsWithTheReason) {
    const std::filesystem::path target = dir.path() / "missing" / "export.csv";
    try {
        replaceFileWith(target, FileAccess::Usual, [](const std::string&) { FAIL() << "no file should be written"; });
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "cannot create a file in " + (dir.path() / "missing").string() + ": No such file or directory");
    }
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

}  // namespace
}  // namespace velmarin::shell
