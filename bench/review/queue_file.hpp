#pragma once
// The queue the review screen is measured on: a file of `pending` pending
// rows and one approved row for every ten pending, ids as text like the
// other party writes, made once and copied afresh for each window, so that
// every window starts from the same rows; and the other party's changes to
// it while a window shows it.

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace velmarin::bench {

enum class Journal { Rollback, Wal };

// "wal" or "rollback"; exits with status 2 on anything else.
Journal journalNamed(const std::string& name);
const char* journalName(Journal journal);

// The queue of `pending` rows in `journal` mode, in `folder`: made there
// unless a file of that size and mode is already there, so that a folder
// given on the command line keeps large files from run to run. Answers its
// path.
std::filesystem::path pristineQueue(const std::filesystem::path& folder, long pending, Journal journal);

// Replaces `copy` with the rows of `pristine` as they were made.
void copyQueue(const std::filesystem::path& pristine, const std::filesystem::path& copy);

// Another connection changes the first pending row's text, as the other
// party would.
void changeFirstPendingRow(const std::filesystem::path& queue, const std::string& text);

// The other party in a process of its own (this executable started again
// with writerMode()), inserting `rowsPerSecond` pending rows a second into
// the queue until it is stopped; stopped and reaped when this object goes.
class Writer {
public:
    Writer(const std::filesystem::path& queue, double rowsPerSecond);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

// The command line of the writer's process: <program> --write-rows <queue>
// <rows per second>. runWriterIfAsked inserts and never returns when the
// command line is that.
void runWriterIfAsked(int argc, char** argv);

}  // namespace velmarin::bench
