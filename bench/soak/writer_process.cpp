#include "writer_process.hpp"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace velmarin::soak {
namespace {

// The writer's whole life: it waits for locks as a well-behaved program does
// (a busy timeout), and tries an insert that failed again under the same id,
// so the rows committed are exactly "w0" .. "w<committed-1>". An insert whose
// outcome was unclear and that did commit meets its own row: a constraint
// failure, counted as committed.
WriterResult insertUntil(const std::string& path, std::chrono::steady_clock::time_point deadline) {
    WriterResult result;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return result;
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Approval (id, query, approved) VALUES (?1, ?2, 0)", -1, &insert, nullptr);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string id = "w" + std::to_string(result.committed);
        std::string query = "SELECT * FROM orders WHERE id = " + std::to_string(result.committed);
        sqlite3_bind_text(insert, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, query.data(), static_cast<int>(query.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (rc == SQLITE_DONE || (rc & 0xFF) == SQLITE_CONSTRAINT)
            ++result.committed;
        else
            ++result.failures;
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return result;
}

}  // namespace

WriterProcess::WriterProcess(const std::string& path, std::chrono::milliseconds duration) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("cannot make a pipe for the writer");
    auto deadline = std::chrono::steady_clock::now() + duration;
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("cannot fork the writer");
    if (pid_ == 0) {
        close(fds[0]);
        WriterResult result = insertUntil(path, deadline);
        bool written = write(fds[1], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    resultPipe_ = fds[0];
}

WriterProcess::~WriterProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (resultPipe_ >= 0) close(resultPipe_);
}

WriterResult WriterProcess::wait() {
    WriterResult result;
    ssize_t got = read(resultPipe_, &result, sizeof result);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    if (got != static_cast<ssize_t>(sizeof result) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the writer process ended without reporting what it wrote");
    return result;
}

}  // namespace velmarin::soak
