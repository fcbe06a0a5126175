#pragma once
// A read transaction on the log's connection: every statement inside sees
// the file as it was at its first read, whatever other processes append
// meanwhile (the log is in WAL mode).

namespace velmarin::sqlite {
class Connection;
}

namespace velmarin::decisions {

class ReadSnapshot {
public:
    // Throws sqlite::Error.
    explicit ReadSnapshot(sqlite::Connection& connection);
    // Ends the transaction; a read has nothing to commit.
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    sqlite::Connection& connection_;
};

}  // namespace velmarin::decisions
