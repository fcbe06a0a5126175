#include "desktop/embedded_page.hpp"

#include <algorithm>
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "shell/content_type.hpp"
#include "shell/page_server.hpp"
#include "support/source_file.hpp"

namespace velmarin::shell {
namespace {

// The built page folder's files, relative to it.
std::vector<std::string> builtFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VELMARIN_FRONTEND_DIST))
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), VELMARIN_FRONTEND_DIST).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(EmbeddedPage, CarriesTheBuiltPageUnderFrontendDist) {
    std::vector<std::string> expected;
    for (const std::string& file : builtFiles()) expected.push_back("frontend/dist/" + file);
    std::vector<std::string> paths = embeddedPageFiles()->paths();
    std::sort(paths.begin(), paths.end());
    ASSERT_EQ(paths, expected);
    for (const std::string& file : builtFiles())
        EXPECT_EQ(embeddedPageFiles()->read("frontend/dist/" + file),
                  testing::readSourceFile(VELMARIN_FRONTEND_DIST "/" + file))
            << file;
}

TEST(EmbeddedPage, ServesTheDocumentWithTheShellScriptsFirstAndEveryFileItNames) {
    std::optional<PageServer> server = PageServer::create(embeddedPageFiles(), ShellScripts{"ipc", "runtime"});
    ASSERT_TRUE(server);
    EXPECT_EQ(server->servedRoot(), "frontend/dist");

    Response document = server->answer(Request{"GET", "/"});
    ASSERT_EQ(document.status, 200);
    EXPECT_NE(document.body.find("<head><script src=\"/_velmarin/ipc.js\"></script>"
                                 "<script src=\"/_velmarin/runtime.js\"></script>\n    <meta charset=\"UTF-8\" />"),
              std::string::npos)
        << document.body;

    std::string stored(*embeddedPageFiles()->read("frontend/dist/index.html"));
    std::regex reference(R"re((?:src|href)="(/[^"]*)")re");
    int referenced = 0;
    for (std::sregex_iterator it(stored.begin(), stored.end(), reference), end; it != end; ++it, ++referenced) {
        std::string path = (*it)[1];
        Response file = server->answer(Request{"GET", path});
        EXPECT_EQ(file.status, 200) << path;
        EXPECT_EQ(file.header("Content-Type"), contentTypeFor(path)) << path;
        EXPECT_EQ(file.body, *embeddedPageFiles()->read("frontend/dist" + path)) << path;
    }
    EXPECT_EQ(referenced, 2);  // the script and the style sheet
}

}  // namespace
}  // namespace velmarin::shell
