// Database files the process may read but not write, or not even read. File
// permissions do not bind root, so each case runs in a child process that
// first gives up root for the unprivileged "nobody" user.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "review/store/approval_store.hpp"
#include "support/log_capture.hpp"
#include "support/raw_sqlite.hpp"
#include "support/temp_dir.hpp"

namespace velmarin {
namespace {

constexpr uid_t kNobody = 65534;

struct PermissionCase {
    std::string name;
    mode_t mode;
    bool connects;
    std::vector<std::string> messages;  // the log after the connection line
    // Test names show the case, not its bytes.
    friend void PrintTo(const PermissionCase& c, std::ostream* out) { *out << c.name; }
};

class FilePermissions : public ::testing::TestWithParam<PermissionCase> {};

// In the child: connects, lists, tries every change and lists again; answers
// 0 when everything went as the case says, otherwise prints what differed.
int checkAsUnprivilegedUser(const PermissionCase& c, const std::string& file) {
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
        std::cerr << "cannot give up root\n";
        return 2;
    }
    testing::LogCapture log;
    ApprovalStore store;

    // Every call is made; those that fail say so in the log.
    auto attempt = [](auto operation) {
        try {
            return operation();
        } catch (const OperationFailed&) {
            return decltype(operation())();
        }
    };
    bool connected = true;
    try {
        store.connect(file);
    } catch (const ConnectionFailed&) {
        connected = false;
    }
    auto listing = [&] { return attempt([&] { return *store.pendingQueries().text; }); };
    std::string before = listing();
    attempt([&] { store.setApproval("1", true); });
    attempt([&] { store.setApproval("1", false); });
    attempt([&] { store.approveAll(); });
    attempt([&] { store.approveListed({"1"}); });
    std::string after = listing();

    std::vector<std::string> messages = log.messages();
    messages.erase(messages.begin());  // "Attempting to connect ..."
    const std::string expectedListing = c.connects ? R"([{"id":"1","query":"q","approved":0}])" : "[]";
    if (connected == c.connects && messages == c.messages && before == expectedListing && after == expectedListing)
        return 0;
    std::cerr << "connected " << connected << ", listed " << before << " then " << after << ", log:\n";
    for (const auto& message : messages) std::cerr << "  " << message << "\n";
    return 1;
}

TEST_P(FilePermissions, ReadsWhatItMayAndLosesNothing) {
    const PermissionCase& c = GetParam();
    testing::TempDir dir;
    const std::string file = dir.file("q.db");
    testing::RawConnection(file).run(
        "CREATE TABLE Approval (id, query, approved); INSERT INTO Approval VALUES ('1', 'q', 0)");
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(file.c_str(), c.mode), 0);

    EXPECT_EXIT(std::exit(checkAsUnprivilegedUser(c, file)), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(testing::RawConnection(file).rows("SELECT id, approved FROM Approval"),
              (std::vector<std::vector<testing::Cell>>{{"1", "0"}}));
}

const std::string kReadOnly = "attempt to write a readonly database (8)";

INSTANTIATE_TEST_SUITE_P(
    Cases, FilePermissions,
    ::testing::Values(PermissionCase{"ReadOnly",
                                     0444,
                                     true,
                                     {"DB Connected successfully.", "Update Error: " + kReadOnly,
                                      "Delete Error: " + kReadOnly, "ApproveAll Error: " + kReadOnly,
                                      "ApproveListed Error: " + kReadOnly}},
                      PermissionCase{"NoAccess", 0000, false, {"db.Ping error: unable to open database file (14)"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmarin
