// The page's files as the web view receives them through the shell's scheme:
// request headers play no part, so a conditional request for the document
// still gets it whole.

#include <gtest/gtest.h>

#include "support/shell_fixture.hpp"

namespace velmarin::testing {
namespace {

using SchemeHandlerTest = ShellFixture;

TEST_F(SchemeHandlerTest, AConditionalRequestGetsTheFullDocument) {
    runShell([](shell::gtk::testing::Controller& controller) {
        const shell::gtk::testing::ScriptResult outcome = controller.evaluate(R"(
            const plain = await (await fetch('/', {cache: 'no-store'})).text();
            const conditional = await fetch('/', {cache: 'no-store', headers: {
                'If-None-Match': '"abc"', 'If-Modified-Since': 'Wed, 21 Oct 2015 07:28:00 GMT'}});
            return {status: conditional.status, body: await conditional.text(), plain};)");
        ASSERT_TRUE(outcome.ok) << outcome.value;
        const nlohmann::json answer = nlohmann::json::parse(outcome.value);
        EXPECT_EQ(answer["status"], 200);
        EXPECT_EQ(answer["body"], answer["plain"]);
        EXPECT_NE(answer["body"].get<std::string>().find("<script src=\"/_velmarin/ipc.js\"></script>"),
                  std::string::npos)
            << answer["body"];
    });
}

}  // namespace
}  // namespace velmarin::testing
