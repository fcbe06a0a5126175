/*
 * Checks ResourceFileTree, which presents the part of a GResource bundle below a prefix as a file
 * tree. Its paths and bytes are compared with the fixture folder on disk, and one test puts the
 * tree under a PageServer to show the two working together.
 */
#include "shell/resource_file_tree.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "shell/page_server.hpp"
#include "support/source_file.hpp"

extern "C" {
#include "velmarin_test_tree_resources.h"
}

namespace velmarin::shell {
namespace {

// Kept in sorted order, because it is compared with a sorted list of paths.
const std::vector<std::string> kFixtureFiles{"bin/data.bin", "docs/empty.txt", "docs/index.html", "index.html"};

class ResourceFileTreeTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ResourceFileTreeTest, CarriesEveryFileOfTheFolderUnderItsTreePath) {
    ResourceFileTree tree(velmarin_test_tree_resources_get_resource(), GetParam());
    std::vector<std::string> paths = tree.paths();
    // The test asks for no particular order from paths().
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> expected;
    // The prefix ends above the site folder, so that name stays part of each tree path.
    for (const std::string& file : kFixtureFiles) expected.push_back("site/" + file);
    EXPECT_EQ(paths, expected);
    for (const std::string& file : kFixtureFiles) {
        std::optional<std::string_view> bytes = tree.read("site/" + file);
        ASSERT_TRUE(bytes) << file;
        EXPECT_EQ(*bytes, testing::readSourceFile(VELMARIN_FIXTURE_TREE "/" + file)) << file;
    }
}

// The prefix must give the same tree with and without its final slash.
INSTANTIATE_TEST_SUITE_P(Prefixes, ResourceFileTreeTest,
                         ::testing::Values("/org/velmarin/test/", "/org/velmarin/test"));

TEST(ResourceFileTree, FoldersAndOtherPathsAreNotFiles) {
    ResourceFileTree tree(velmarin_test_tree_resources_get_resource(), "/org/velmarin/test/");
    for (const char* path : {"site", "site/", "site/docs", "/site/index.html", "index.html", "site/missing.js"})
        EXPECT_FALSE(tree.read(path)) << path;
}

// A prefix that matches nothing is not an error.
TEST(ResourceFileTree, UnknownPrefixGivesAnEmptyTree) {
    ResourceFileTree tree(velmarin_test_tree_resources_get_resource(), "/org/velmarin/nothing/");
    EXPECT_TRUE(tree.paths().empty());
}

TEST(ResourceFileTree, ServesAsThePageTree) {
    auto tree = std::make_shared<ResourceFileTree>(velmarin_test_tree_resources_get_resource(), "/org/velmarin/test/");
    std::optional<PageServer> server = PageServer::create(tree, ShellScripts{"i", "r"});
    ASSERT_TRUE(server);
    // site/index.html is shorter than site/docs/index.html, so site becomes the root.
    EXPECT_EQ(server->servedRoot(), "site");
    Response response = server->answer(Request{"GET", "/"});
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body,
              "<!DOCTYPE html>\n<html><head><script src=\"/_velmarin/ipc.js\"></script>"
              "<script src=\"/_velmarin/runtime.js\"></script><title>fixture</title></head><body></body></html>\n");
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end: 4 bytes and the 6 letters of "binary" make 10.
    EXPECT_EQ(server->answer(Request{"GET", "/bin/data.bin"}).body, std::string("\0\1\xff\0binary", 10));
}

}  // namespace
}  // namespace velmarin::shell
