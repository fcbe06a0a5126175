// The program's command line as GLib's option parser reads it: what each
// start runs or answers, written out and its exit status.

#include "shell/gtk/command_line.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.hpp"

namespace velmarin::shell::gtk {
namespace {

const std::string kUsage = "Usage: velmarin [OPTION…] [FILE]\nTry 'velmarin --help' for more information.\n";

struct Case {
    std::string name;
    std::vector<std::string> arguments;  // after the program's name
    bool run;
    int exitStatus;
    std::string out, err;     // err compared whole; out by its first line
    std::string file;         // absolute, or relative to the working directory
    std::string target = {};  // the same
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

class CommandLineTest : public ::testing::TestWithParam<Case> {
protected:
    testing::TempDir dir;
    testing::WorkingDirectory inside{dir.path()};
};

TEST_P(CommandLineTest, ReadsAsAUserExpects) {
    const Case& c = GetParam();
    std::vector<std::string> arguments{"/usr/bin/velmarin"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const CommandLine line = readCommandLine(arguments, "velmarin", "1.0.0");

    EXPECT_EQ(line.run, c.run);
    EXPECT_EQ(line.exitStatus, c.exitStatus);
    EXPECT_EQ(line.out.substr(0, line.out.find('\n') + 1), c.out) << line.out;
    EXPECT_EQ(line.err, c.err);
    const std::string expected =
        c.file.empty() || c.file.starts_with('/') ? c.file : (dir.path() / c.file).lexically_normal().string();
    EXPECT_EQ(line.file, expected);
    const std::string target =
        c.target.empty() || c.target.starts_with('/') ? c.target : (dir.path() / c.target).lexically_normal().string();
    EXPECT_EQ(line.target, target);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        Case{"Nothing", {}, true, 0, "", "", ""}, Case{"AFile", {"queries.db"}, true, 0, "", "", "queries.db"},
        Case{"AFileInAFolder", {"sub/../kuyruk.sqlite"}, true, 0, "", "", "kuyruk.sqlite"},
        Case{"AFileUri", {"file:///tmp/x.db"}, true, 0, "", "", "/tmp/x.db"},
        Case{"AFileThatLooksLikeAnOption", {"--", "-x.db"}, true, 0, "", "", "-x.db"},
        Case{"Help", {"--help"}, false, 0, "Usage:\n", "", ""}, Case{"ShortHelp", {"-h"}, false, 0, "Usage:\n", "", ""},
        Case{"HelpBeforeAFile", {"--help", "a.db"}, false, 0, "Usage:\n", "", ""},
        Case{"Version", {"--version"}, false, 0, "velmarin 1.0.0\n", "", ""},
        Case{"UnknownOption", {"--frobnicate"}, false, 2, "", "velmarin: Unknown option --frobnicate\n" + kUsage, ""},
        Case{"UnknownShortOption", {"-q", "a.db"}, false, 2, "", "velmarin: Unknown option -q\n" + kUsage, ""},
        Case{"TwoFiles", {"a.db", "b.db"}, false, 2, "", "velmarin: only one FILE can be opened\n" + kUsage, ""},
        Case{"ATarget", {"--target", "orders.db", "queries.db"}, true, 0, "", "", "queries.db", "orders.db"},
        Case{"ATargetAfterTheFile",
             {"queries.db", "--target=/srv/orders.db"},
             true,
             0,
             "",
             "",
             "queries.db",
             "/srv/orders.db"},
        Case{"ATargetWithoutAFile",
             {"--target", "orders.db"},
             false,
             2,
             "",
             "velmarin: --target needs a FILE to open\n" + kUsage,
             ""},
        Case{"ARemoteTarget",
             {"--target", "sftp://host/o.db", "q.db"},
             false,
             2,
             "",
             "velmarin: not a local file: sftp://host/o.db\n" + kUsage,
             ""},
        Case{"ARemoteFile",
             {"sftp://host/x.db"},
             false,
             2,
             "",
             "velmarin: not a local file: sftp://host/x.db\n" + kUsage,
             ""}),
    [](const auto& info) { return info.param.name; });

TEST(CommandLineHelp, NamesTheFileAndEveryOption) {
    const std::string help = readCommandLine({"velmarin", "--help"}, "velmarin", "1.0.0").out;
    EXPECT_NE(help.find("velmarin [OPTION…] [FILE]\n"), std::string::npos) << help;
    EXPECT_NE(help.find("--help"), std::string::npos) << help;
    EXPECT_NE(help.find("--version"), std::string::npos) << help;
    EXPECT_NE(help.find("--target=TARGET"), std::string::npos) << help;
}

}  // namespace
}  // namespace velmarin::shell::gtk
