#pragma once
// How a failure SQLite reports on the log's connection becomes a LogError.

#include <string>

#include "decisions/log_error.hpp"

namespace velmarin::sqlite {
class Connection;
class Error;
}  // namespace velmarin::sqlite

namespace velmarin::decisions {

// The LogError for error, a failure of a call on connection: its kind from
// the connection's last result code, its text from error.
LogError logErrorOf(sqlite::Connection& connection, const sqlite::Error& error);

// Ends the connection's open transaction, if any, reporting nothing: for a
// failure already on its way.
void rollbackQuietly(sqlite::Connection& connection) noexcept;

// Runs work; an sqlite::Error it throws is thrown again as logErrorOf gives
// it.
template <typename Work>
auto asLogErrors(sqlite::Connection& connection, Work&& work) -> decltype(work());

}  // namespace velmarin::decisions

#include "sqlite/error.hpp"

template <typename Work>
auto velmarin::decisions::asLogErrors(sqlite::Connection& connection, Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const sqlite::Error& error) {
        throw logErrorOf(connection, error);
    }
}
