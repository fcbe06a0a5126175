/*
 * Compares files compiled into GResource bundles with the source files on disk, through
 * shellResource for the shell's own bundle and lookupResource for any bundle and full path.
 */
#include "shell/resource_bundle.hpp"

#include <gtest/gtest.h>

#include "support/source_file.hpp"

extern "C" {
#include "velmarin_test_tree_resources.h"
}

namespace velmarin::shell {
namespace {

struct BundledFile {
    const char* name;
    const char* source;
};

// Every file of the shell's bundle, with the file it is built from.
const BundledFile kShellBundle[] = {
    {"ipc.js", VELMARIN_SHELL_DIR "/scripts/ipc.js"},
    {"runtime.js", VELMARIN_SHELL_DIR "/scripts/runtime.js"},
    {"logo.png", VELMARIN_LOGO_PNG},
    {"gtk/message_port.js", VELMARIN_SHELL_DIR "/gtk/scripts/message_port.js"},
    {"gtk/message_relay.js", VELMARIN_SHELL_DIR "/gtk/scripts/message_relay.js"},
};

TEST(ShellResource, EveryFileIsItsSourceFile) {
    for (const BundledFile& file : kShellBundle) {
        const std::string source = testing::readSourceFile(file.source);
        // shellResource gives an empty result for an unknown name, so with an empty source the
        // comparison below could pass for a file that is not bundled.
        EXPECT_FALSE(source.empty()) << file.source;
        EXPECT_EQ(shellResource(file.name), source) << file.name;
    }
}

TEST(ShellResource, FoldersAndOtherNamesGiveNothing) {
    // Names must match in full: ipc.js and message_port.js are in the bundle, but not in the
    // folders asked for here.
    for (const char* name : {"", "gtk", "gtk/", "missing.js", "scripts/ipc.js", "message_port.js", "gtk/ipc.js"})
        EXPECT_TRUE(shellResource(name).empty()) << name;
}

TEST(LookupResource, GivesAFilesBytesAndNullForAnythingElse) {
    // The generated getter only lends the bundle, so it is not released here.
    GResource* bundle = velmarin_test_tree_resources_get_resource();
    const GBytesPtr bytes = lookupResource(bundle, "/org/velmarin/test/site/bin/data.bin");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytesView(bytes.get()), testing::readSourceFile(VELMARIN_FIXTURE_TREE "/bin/data.bin"));

    // An empty file still gives bytes, of size zero, which sets it apart from the null of a
    // missing path.
    const GBytesPtr empty = lookupResource(bundle, "/org/velmarin/test/site/docs/empty.txt");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(bytesView(empty.get()).empty());

    for (const char* path :
         {"/org/velmarin/test/site/docs", "/org/velmarin/test/site/missing.txt", "site/index.html", ""})
        EXPECT_FALSE(lookupResource(bundle, path)) << path;
}

}  // namespace
}  // namespace velmarin::shell
