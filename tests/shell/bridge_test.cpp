#include "shell/bridge.hpp"

#include <gtest/gtest.h>

#include "json/json_string.hpp"
#include "support/log_capture.hpp"

namespace velmarin::shell {
namespace {

Bindings testBindings() {
    Bindings bindings;
    bindings.add("main.App.HasDefaultDB", [] { return true; });
    bindings.add("main.App.SetApproval", [](const std::string&, std::int64_t) {});
    bindings.add("main.App.Fails", []() -> bool { throw std::runtime_error("bad \xff byte \"quoted\""); });
    bindings.add("main.App.Listing", [] {
        return json::JsonText{std::make_shared<const std::string>(R"(["a"])"), "t-1"};
    });
    bindings.add("main.App.Untagged", [] { return json::JsonText{std::make_shared<const std::string>("[]"), ""}; });
    bindings.add("main.App.Says", [](const std::string& text) -> bool { throw std::runtime_error(text); });
    return bindings;
}

struct MessageCase {
    const char* name;
    std::string message;
    std::optional<std::string> reply;  // nullopt: dropped
    std::string logged = {};           // the log line it brings; empty: none
};

// Keeps test names short in listings.
void PrintTo(const MessageCase& c, std::ostream* out) {
    *out << c.name;
}

class BridgeMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(BridgeMessageTest, AnswersOrDrops) {
    testing::LogCapture log;
    EXPECT_EQ(answerMessage(testBindings(), GetParam().message), GetParam().reply);
    const std::vector<std::string> expected =
        GetParam().logged.empty() ? std::vector<std::string>{} : std::vector<std::string>{GetParam().logged};
    EXPECT_EQ(log.messages(), expected);
}

std::string settle(const std::string& replyObject) {
    return "window.__velmarinBridge.settle(" + replyObject + ");";
}

// A malformed message with a usable id is rejected with what is wrong with
// it, and says so in the log.
MessageCase rejected(const char* name, std::string message, const std::string& id, const std::string& reason) {
    std::string quotedReason;
    json::appendJsonString(quotedReason, reason);
    return {name, std::move(message), settle(R"({"id":")" + id + R"(","error":)" + quotedReason + "}"),
            "Rejected a malformed page call (id \"" + id + "\"): " + reason};
}

// One without a usable id cannot be answered: it is dropped, with a log line.
MessageCase dropped(const char* name, std::string message, const std::string& reason) {
    return {name, std::move(message), std::nullopt, "Dropped a page message that cannot be answered: " + reason};
}

const std::string kNotJson = "the message is not JSON";
const std::string kNotAnObject = "the message is not a JSON object";
const std::string kNoUsableId = "the message has no \"id\" that is a text of 1 to 256 bytes";

INSTANTIATE_TEST_SUITE_P(
    Messages, BridgeMessageTest,
    ::testing::Values(
        MessageCase{"Result", R"({"name":"main.App.HasDefaultDB","args":[],"id":"t:1"})",
                    settle(R"({"id":"t:1","result":true})")},
        MessageCase{"NullResult", R"({"id":"t:2","name":"main.App.SetApproval","args":["7",0],"extra":1})",
                    settle(R"({"id":"t:2","result":null})")},
        MessageCase{
            "CountError", R"({"name":"main.App.SetApproval","args":["7"],"id":"t:3"})",
            settle(
                R"({"id":"t:3","error":"error parsing arguments: received 1 arguments to method 'main.App.SetApproval', expected 2"})")},
        MessageCase{"TypeError", R"({"name":"main.App.SetApproval","args":[7,1],"id":"t:4"})",
                    settle(R"({"id":"t:4","error":"error parsing arguments: type must be string, but is number"})")},
        MessageCase{"UnknownOperation", R"({"name":"main.App.startup","args":[],"id":"t:5"})",
                    settle(R"({"id":"t:5","error":"no operation named 'main.App.startup' is bound"})")},
        MessageCase{"FailureTextIsEscaped", R"({"name":"main.App.Fails","args":[],"id":"t:6"})",
                    settle(R"({"id":"t:6","error":"bad \ufffd byte \"quoted\""})")},
        // Texts placed into the script follow the listing's escaping rule:
        // no "</" and no line or paragraph separator survives as it is.
        MessageCase{"IdIsEscaped", R"({"name":"main.App.HasDefaultDB","args":[],"id":"\"});alert(1);//</script>"})",
                    settle(R"({"id":"\"});alert(1);//<\/script>","result":true})")},
        MessageCase{"SeparatorsInIdAreEscaped",
                    "{\"name\":\"main.App.HasDefaultDB\",\"args\":[],\"id\":\"a\u2028b\u2029c\"}",
                    settle(R"({"id":"a\u2028b\u2029c","result":true})")},
        MessageCase{"ErrorTextIsEscaped", "{\"name\":\"main.App.Says\",\"args\":[\"</script>\u2028\"],\"id\":\"t:7\"}",
                    settle(R"({"id":"t:7","error":"<\/script>\u2028"})")},
        // A tagged result carries its tag; the page names it as known next
        // time and, while the result is the same, is told so instead.
        MessageCase{"TaggedResult", R"({"name":"main.App.Listing","args":[],"id":"k:1"})",
                    settle(R"({"id":"k:1","result":["a"],"tag":"t-1"})")},
        MessageCase{"KnownAndUnchanged", R"({"name":"main.App.Listing","args":[],"id":"k:2","known":"t-1"})",
                    settle(R"({"id":"k:2","unchanged":true})")},
        MessageCase{"KnownButChanged", R"({"name":"main.App.Listing","args":[],"id":"k:3","known":"t-0"})",
                    settle(R"({"id":"k:3","result":["a"],"tag":"t-1"})")},
        MessageCase{"EmptyKnownIsNone", R"({"name":"main.App.Listing","args":[],"id":"k:4","known":""})",
                    settle(R"({"id":"k:4","result":["a"],"tag":"t-1"})")},
        MessageCase{"KnownOfAnUntaggedResult", R"({"name":"main.App.Untagged","args":[],"id":"k:5","known":""})",
                    settle(R"({"id":"k:5","result":[]})")},
        MessageCase{"KnownOfAFailure", R"({"name":"main.App.Fails","args":[],"id":"k:6","known":"t-1"})",
                    settle(R"({"id":"k:6","error":"bad \ufffd byte \"quoted\""})")},
        MessageCase{"KnownOfAnUntaggedBoolean",
                    R"({"name":"main.App.HasDefaultDB","args":[],"id":"k:7","known":"true"})",
                    settle(R"({"id":"k:7","result":true})")},
        rejected("KnownNotText", R"({"name":"main.App.Listing","args":[],"id":"k:8","known":1})", "k:8",
                 "\"known\" is not a text of at most 256 bytes"),
        rejected("LongKnown",
                 R"({"name":"main.App.Listing","args":[],"id":"k:9","known":")" + std::string(kMaxTagBytes + 1, 't') +
                     "\"}",
                 "k:9", "\"known\" is not a text of at most 256 bytes"),
        rejected("NoName", R"({"args":[],"id":"t:1"})", "t:1", "\"name\" is not a text"),
        rejected("NameNotText", R"({"name":7,"args":[],"id":"t:1"})", "t:1", "\"name\" is not a text"),
        rejected("NoArgs", R"({"name":"main.App.HasDefaultDB","id":"t:1"})", "t:1", "\"args\" is not an array"),
        rejected("ArgsNotArray", R"({"name":"main.App.HasDefaultDB","args":{},"id":"t:1"})", "t:1",
                 "\"args\" is not an array"),
        dropped("NotJson", "hello", kNotJson), dropped("Empty", "", kNotJson),
        dropped("TruncatedJson", R"({"name":"main.App.HasDefaultDB","args":[],"id":"t:1")", kNotJson),
        dropped("TrailingGarbage", R"({"name":"main.App.HasDefaultDB","args":[],"id":"t:1"} x)", kNotJson),
        dropped("Array", R"(["main.App.HasDefaultDB",[],"t:1"])", kNotAnObject),
        dropped("JsonNull", "null", kNotAnObject),
        dropped("JsonString", R"("{\"name\":\"main.App.HasDefaultDB\",\"args\":[],\"id\":\"t:1\"}")", kNotAnObject),
        dropped("NoId", R"({"name":"main.App.HasDefaultDB","args":[]})", kNoUsableId),
        dropped("IdNotText", R"({"name":"main.App.HasDefaultDB","args":[],"id":1})", kNoUsableId),
        dropped("EmptyId", R"({"name":"main.App.HasDefaultDB","args":[],"id":""})", kNoUsableId),
        dropped("LongId",
                R"({"name":"main.App.HasDefaultDB","args":[],"id":")" + std::string(kMaxCallIdBytes + 1, 'x') + "\"}",
                kNoUsableId),
        dropped("InvalidUtf8", "{\"name\":\"main.App.HasDefaultDB\",\"args\":[\"\xff\"],\"id\":\"t:1\"}", kNotJson)),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

TEST(BridgeTest, ParsesAWellFormedCall) {
    const Call call = parseCall(R"({"name":"main.App.SetApproval","args":["7",1],"id":"abc:9"})");
    EXPECT_EQ(call.name, "main.App.SetApproval");
    EXPECT_EQ(call.args, nlohmann::json::parse(R"(["7",1])"));
    EXPECT_EQ(call.id, "abc:9");
    EXPECT_EQ(call.known, "");
    EXPECT_EQ(parseCall(R"({"name":"main.App.Listing","args":[],"id":"abc:10","known":"t-1"})").known, "t-1");
}

// A call that will not run is still answered, by its id; a message without
// one is logged, as it cannot be.
TEST(BridgeTest, ARefusedCallIsRejectedWithTheReason) {
    testing::LogCapture log;
    EXPECT_EQ(refusalReply(R"({"name":"main.App.HasDefaultDB","args":[],"id":"r:1"})", "the window is closing"),
              settle(R"({"id":"r:1","error":"the window is closing"})"));
    EXPECT_EQ(refusalReply(R"({"name":7,"args":[],"id":"r:2"})", "the window is closing"),
              settle(R"({"id":"r:2","error":"\"name\" is not a text"})"));
    EXPECT_EQ(refusalReply("[]", "the window is closing"), std::nullopt);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{
                                  R"(Rejected the page call "r:1": the window is closing)",
                                  R"(Rejected a malformed page call (id "r:2"): "name" is not a text)",
                                  "Dropped a page message that cannot be answered: the message is not a JSON object",
                              }));
}

// Messages as long as a call with every id of a million-row listing are
// taken; one byte more is dropped unread, which the log tells.
TEST(BridgeTest, SizeLimit) {
    const std::string head = R"({"name":"main.App.HasDefaultDB","id":"p:1","args":[")";
    const std::string tail = R"("]})";
    auto messageOfSize = [&](std::size_t size) {
        return head + std::string(size - head.size() - tail.size(), 'a') + tail;
    };
    const std::string countError =
        R"("error":"error parsing arguments: received 1 arguments to method 'main.App.HasDefaultDB', expected 0"})";
    EXPECT_EQ(answerMessage(testBindings(), messageOfSize(kMaxMessageBytes)), settle(R"({"id":"p:1",)" + countError));
    testing::LogCapture log;
    EXPECT_EQ(answerMessage(testBindings(), messageOfSize(kMaxMessageBytes + 1)), std::nullopt);
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"Dropped a page message that cannot be answered: the message is longer than "
                                       "67108864 bytes"});

    // A million ids of twenty bytes each fit.
    nlohmann::json ids = nlohmann::json::array();
    for (int i = 0; i < 1000000; ++i)
        ids.push_back("row-" + std::string(15 - std::to_string(i).size(), '0') + std::to_string(i));
    const std::string listed =
        nlohmann::json({{"name", "main.App.HasDefaultDB"}, {"id", "p:1"}, {"args", {ids}}}).dump();
    EXPECT_LT(listed.size(), kMaxMessageBytes);
    EXPECT_EQ(answerMessage(testBindings(), listed), settle(R"({"id":"p:1",)" + countError));

    // Deep nesting is parsed without recursion.
    const std::size_t depth = 1000000;
    const std::string nested = R"({"name":"main.App.HasDefaultDB","id":"p:1","args":[)" + std::string(depth, '[') +
                               std::string(depth, ']') + "]}";
    EXPECT_EQ(answerMessage(testBindings(), nested), settle(R"({"id":"p:1",)" + countError));
}

TEST(BridgeTest, ReplyEmbedsTheResultJsonAsItIsButInAscii) {
    EXPECT_EQ(replyScript("k:1", CallResult::success(R"([{"id":"1","query":"SELECT 'ş'","approved":0}])")),
              settle(R"({"id":"k:1","result":[{"id":"1","query":"SELECT '\u015f'","approved":0}]})"));
    EXPECT_EQ(
        replyScript("ı:1", CallResult::success(json::JsonText{std::make_shared<const std::string>("\"ü\""), "ç"})),
        settle(R"({"id":"\u0131:1","result":"\u00fc","tag":"\u00e7"})"));
    EXPECT_EQ(replyScript("k:1", CallResult::failure("dosya açılamadı")),
              settle(R"({"id":"k:1","error":"dosya a\u00e7\u0131lamad\u0131"})"));
    EXPECT_EQ(
        replyScript("k:2", CallResult::success(json::JsonText{std::make_shared<const std::string>("null"), "t"}), "u"),
        settle(R"({"id":"k:2","result":null,"tag":"t"})"));
}

TEST(BridgeTest, EventScriptHandsItsNameAndDetailToTheBridgeInAscii) {
    const auto event = [](const std::string& object) { return "window.__velmarinBridge.event(" + object + ");"; };
    EXPECT_EQ(eventScript("connectedFile", R"({"path":"/ev/başka.db","name":"başka.db"})"),
              event(R"({"event":"connectedFile","detail":{"path":"/ev/ba\u015fka.db","name":"ba\u015fka.db"}})"));
    // A name is written as a text, safe inside the script whatever it holds.
    EXPECT_EQ(eventScript("x\"});alert(1);//</script>", "null"),
              event(R"({"event":"x\"});alert(1);//<\/script>","detail":null})"));
}

}  // namespace
}  // namespace velmarin::shell
