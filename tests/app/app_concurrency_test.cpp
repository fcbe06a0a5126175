// Calls overlapping as the page makes them: listings running while approvals,
// rejections and reconnections happen on other threads. The tool's own
// connections wait for each other, so no call fails.

#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <thread>

#include "support/app_fixture.hpp"

namespace velmarin {
namespace {

using testing::openDescriptorsTo;
using testing::StoreFixture;

class AppConcurrency : public StoreFixture {
protected:
    // A file whose ids all start with prefix: half pending, half approved.
    std::string makeFile(const std::string& name, const std::string& prefix) {
        std::string values;
        for (int i = 0; i < kRows; ++i) {
            if (!values.empty()) values += ",";
            values += "('" + prefix + std::to_string(i) + "', 'query " + std::to_string(i) + "', " +
                      std::to_string(i % 2) + ")";
        }
        return makeDatabase(name, testing::approvalTable(values));
    }

    static constexpr int kRows = 200;
};

TEST_F(AppConcurrency, ListingsFinishOnTheHandleTheyStartedWith) {
    const std::string a = makeFile("a.db", "a");
    const std::string b = makeFile("b.db", "b");
    ASSERT_NO_THROW(store.connect(a));

    std::atomic<bool> stop{false};
    std::atomic<int> listings{0};
    std::vector<std::string> problems;
    std::mutex problemsMutex;
    auto problem = [&](std::string text) {
        std::lock_guard lock(problemsMutex);
        problems.push_back(std::move(text));
    };

    // Runs one call; a failure is a problem.
    auto call = [&](auto operation) {
        try {
            operation();
        } catch (const OperationFailed& failure) {
            problem(std::string("a call failed: ") + failure.what());
        }
    };

    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            while (!stop) {
                bool pending = (t + listings) % 2 == 0;
                std::string text;
                call([&] { text = *(pending ? store.pendingQueries() : store.approvedQueries()).text; });
                ++listings;
                auto records = nlohmann::json::parse(text.empty() ? "null" : text);
                if (!records.is_array() || records.empty()) continue;
                // Every record comes from one file and from the asked-for list.
                char file = records.front()["id"].get<std::string>().front();
                for (const auto& record : records) {
                    std::string id = record["id"].get<std::string>();
                    std::int64_t approved = record["approved"].get<std::int64_t>();
                    if (id.front() != file || (pending ? approved != 0 : approved <= 0))
                        problem("mixed or wrong record " + id + " in one listing");
                }
            }
        });
    threads.emplace_back([&] {
        for (int i = 0; !stop; i = (i + 1) % kRows) {
            std::string id = std::string(i % 3 == 0 ? "a" : "b") + std::to_string(i);
            call([&] { store.setApproval(id, i % 5 == 0 ? false : true); });
            call([&] { store.approveListed({id, "a" + std::to_string(i + 1)}); });
            call([&] { store.approveAll(); });
        }
    });
    threads.emplace_back([&] {
        for (int round = 0; round < 200; ++round) {
            try {
                store.connect(round % 2 == 0 ? b : a);
            } catch (const ConnectionFailed&) {
                problem("a reconnection failed");
            }
        }
        stop = true;
    });
    for (auto& thread : threads) thread.join();

    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_GT(listings.load(), 0);
    // Besides the connections, only decisions on rows already gone or
    // decided are logged.
    for (const std::string& message : log.messages()) {
        bool expected = message.rfind("Attempting to connect to SQLite at: ", 0) == 0 ||
                        message == "DB Connected successfully." ||
                        message.rfind("SetApproval: no row with id ", 0) == 0 ||
                        message.rfind("ApproveListed: no pending row for ", 0) == 0;
        EXPECT_TRUE(expected) << message;
    }

    // Handles that left use were closed as their last call finished.
    EXPECT_EQ(openDescriptorsTo(b), 0);
    store.close();
    EXPECT_EQ(openDescriptorsTo(a), 0);
}

}  // namespace
}  // namespace velmarin
