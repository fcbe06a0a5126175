#pragma once
// Direct access to a database file with the plain SQLite library, apart from
// the code under test: to build fixtures, hold locks and read results back.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "sqlite/connection.hpp"

struct sqlite3;

namespace velmarin::testing {

// A cell as read back: its text, or nothing for NULL.
using Cell = std::optional<std::string>;

// A reader or writer of a file the program shares: like the program, it waits
// up to `lockWait` for another connection's lock before a statement fails
// with SQLITE_BUSY. A test that probes whether a lock is held passes 0.
class RawConnection {
public:
    explicit RawConnection(const std::string& path, std::chrono::milliseconds lockWait = sqlite::kBusyTimeout);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Runs one or more statements; fails the test on an error.
    void run(const std::string& sql);
    // Runs statements and answers SQLite's result code instead of failing.
    int tryRun(const std::string& sql);
    // The rows of a query, each cell as text ("typeof" stays visible if the
    // query asks for it).
    std::vector<std::vector<Cell>> rows(const std::string& sql);

    sqlite3* handle() const { return handle_; }

private:
    sqlite3* handle_ = nullptr;
};

// How many of this process's open file descriptors refer to path.
int openDescriptorsTo(const std::string& path);

}  // namespace velmarin::testing
