#include "shell/bindings.hpp"

#include <gtest/gtest.h>

namespace velmarin::shell {
namespace {

struct CallCase {
    const char* name;
    const char* operation;
    const char* args;  // JSON text
    bool ok;
    std::string text;  // result JSON when ok, failure text otherwise
    bool ran;          // whether the operation's body ran
};

// Keeps test names short in listings.
void PrintTo(const CallCase& c, std::ostream* out) {
    *out << c.name;
}

class BindingsCallTest : public ::testing::TestWithParam<CallCase> {
protected:
    void SetUp() override {
        bindings.add("main.App.HasDefaultDB", [this] {
            ran = true;
            return true;
        });
        bindings.add("main.App.SetApproval", [this](const std::string& id, std::int64_t approved) {
            ran = true;
            received = id + "=" + std::to_string(approved);
        });
        bindings.add("test.Fails", [this]() -> bool {
            ran = true;
            throw std::runtime_error("disk on fire");
        });
        bindings.add("test.ThrowsOddly", [this] {
            ran = true;
            throw 42;
        });
    }

    Bindings bindings;
    bool ran = false;
    std::string received;
};

TEST_P(BindingsCallTest, Call) {
    const CallCase& c = GetParam();
    CallResult result = bindings.call(c.operation, nlohmann::json::parse(c.args));
    EXPECT_EQ(result.ok, c.ok);
    EXPECT_EQ(c.ok ? result.json() : result.error, c.text);
    EXPECT_EQ(c.ok ? result.error : result.json(), "");
    EXPECT_EQ(ran, c.ran);
}

const std::string kParse = "error parsing arguments: ";

INSTANTIATE_TEST_SUITE_P(
    Calls, BindingsCallTest,
    ::testing::Values(
        CallCase{"NoArguments", "main.App.HasDefaultDB", "[]", true, "true", true},
        CallCase{"VoidIsNull", "main.App.SetApproval", R"(["7", 1])", true, "null", true},
        CallCase{"LargestInteger", "main.App.SetApproval", R"(["x", 9223372036854775807])", true, "null", true},
        CallCase{"SmallestInteger", "main.App.SetApproval", R"(["x", -9223372036854775808])", true, "null", true},
        CallCase{"TooFewArguments", "main.App.SetApproval", R"(["7"])", false,
                 kParse + "received 1 arguments to method 'main.App.SetApproval', expected 2", false},
        CallCase{"SpareArgument", "main.App.HasDefaultDB", "[1]", false,
                 kParse + "received 1 arguments to method 'main.App.HasDefaultDB', expected 0", false},
        CallCase{"TooManyArguments", "main.App.SetApproval", R"(["7", 1, 2])", false,
                 kParse + "received 3 arguments to method 'main.App.SetApproval', expected 2", false},
        CallCase{"NumberForText", "main.App.SetApproval", "[7, 1]", false,
                 kParse + "type must be string, but is number", false},
        CallCase{"FirstMismatchWins", "main.App.SetApproval", R"([7, "1"])", false,
                 kParse + "type must be string, but is number", false},
        CallCase{"TextForInteger", "main.App.SetApproval", R"(["7", "1"])", false,
                 kParse + "type must be integer, but is string", false},
        CallCase{"FractionForInteger", "main.App.SetApproval", R"(["7", 1.5])", false,
                 kParse + "type must be integer, but is number 1.5", false},
        CallCase{"IntegralFractionForInteger", "main.App.SetApproval", R"(["7", 1.0])", false,
                 kParse + "type must be integer, but is number 1.0", false},
        CallCase{"ExponentForInteger", "main.App.SetApproval", R"(["7", 1e2])", false,
                 kParse + "type must be integer, but is number 100.0", false},
        CallCase{"BooleanForInteger", "main.App.SetApproval", R"(["7", true])", false,
                 kParse + "type must be integer, but is boolean", false},
        CallCase{"IntegerOverflow", "main.App.SetApproval", R"(["7", 9223372036854775808])", false,
                 kParse + "number 9223372036854775808 does not fit a 64-bit signed integer", false},
        CallCase{"NullForText", "main.App.SetApproval", "[null, 1]", false, kParse + "type must be string, but is null",
                 false},
        CallCase{"NullForInteger", "main.App.SetApproval", R"(["7", null])", false,
                 kParse + "type must be integer, but is null", false},
        CallCase{"ArrayForText", "main.App.SetApproval", R"([["7"], 1])", false,
                 kParse + "type must be string, but is array", false},
        CallCase{"ArgumentsNotAnArray", "main.App.HasDefaultDB", "{}", false,
                 kParse + "type must be array, but is object", false},
        CallCase{"UnknownOperation", "main.App.connectDB", R"(["x.db"])", false,
                 "no operation named 'main.App.connectDB' is bound", false},
        CallCase{"OperationThrows", "test.Fails", "[]", false, "disk on fire", true},
        CallCase{"OperationThrowsNonException", "test.ThrowsOddly", "[]", false, "the operation failed", true}),
    [](const ::testing::TestParamInfo<CallCase>& info) { return info.param.name; });

TEST_F(BindingsCallTest, PassesDecodedArgumentsOn) {
    ASSERT_TRUE(bindings.call("main.App.SetApproval", nlohmann::json::parse(R"(["row-7", -2])")).ok);
    EXPECT_EQ(received, "row-7=-2");
}

TEST(BindingsTest, NamesAreSortedAndALaterAddReplaces) {
    Bindings bindings;
    bindings.add("main.App.Zeta", [] { return true; });
    bindings.add("main.App.Alpha", [] { return true; });
    bindings.add("main.App.Zeta", [] { return false; });
    EXPECT_EQ(bindings.names(), (std::vector<std::string>{"main.App.Alpha", "main.App.Zeta"}));
    EXPECT_EQ(bindings.call("main.App.Zeta", nlohmann::json::array()).json(), "false");
}

TEST(BindingsTest, MethodsOfAnObject) {
    struct Counter {
        std::int64_t total = 0;
        void Add(std::int64_t amount) { total += amount; }
        bool IsPositive() { return total > 0; }
    } counter;
    Bindings bindings;
    bindings.add("main.Counter.Add", counter, &Counter::Add);
    bindings.add("main.Counter.IsPositive", counter, &Counter::IsPositive);
    EXPECT_EQ(bindings.call("main.Counter.Add", nlohmann::json::parse("[5]")).json(), "null");
    EXPECT_EQ(counter.total, 5);
    EXPECT_EQ(bindings.call("main.Counter.IsPositive", nlohmann::json::array()).json(), "true");
}

TEST(BindingsTest, AJsonTextResultIsSharedWithItsTag) {
    const auto text = std::make_shared<const std::string>(R"([{"id":"1"}])");
    Bindings bindings;
    bindings.add("main.App.Tagged", [&] { return json::JsonText{text, "tag-1"}; });
    bindings.add("main.App.Untagged", [&] { return json::JsonText{text, ""}; });
    bindings.add("main.App.Missing", [] { return json::JsonText{}; });

    const CallResult tagged = bindings.call("main.App.Tagged", nlohmann::json::array());
    ASSERT_TRUE(tagged.ok);
    EXPECT_EQ(tagged.result, text) << "the very text, not a copy";
    EXPECT_EQ(tagged.tag, "tag-1");
    const CallResult untagged = bindings.call("main.App.Untagged", nlohmann::json::array());
    EXPECT_EQ(untagged.result, text);
    EXPECT_EQ(untagged.tag, "");
    // Other results carry no tag.
    bindings.add("main.App.Flag", [] { return true; });
    EXPECT_EQ(bindings.call("main.App.Flag", nlohmann::json::array()).tag, "");
    // A text that is not there fails rather than making a reply that is not JSON.
    const CallResult missing = bindings.call("main.App.Missing", nlohmann::json::array());
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "the operation gave no result text");
}

}  // namespace
}  // namespace velmarin::shell
