#pragma once
// The other program: a process of its own that inserts pending rows into the
// file, one committed insert after another, as fast as it can.

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace velmarin::soak {

struct WriterResult {
    std::int64_t committed = 0;  // rows "w0" .. "w<committed-1>" are in the file
    std::int64_t failures = 0;   // inserts that failed and were tried again
};

class WriterProcess {
public:
    // Forks the writer; it inserts until `duration` has passed. Call it while
    // this process runs no other thread.
    WriterProcess(const std::string& path, std::chrono::milliseconds duration);
    ~WriterProcess();
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    // Waits for the writer to finish and answers what it wrote. Throws
    // std::runtime_error when it ended without saying.
    WriterResult wait();

private:
    pid_t pid_ = -1;
    int resultPipe_ = -1;
};

}  // namespace velmarin::soak
