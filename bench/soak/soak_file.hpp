#pragma once
// The database file the soak runs on, made and read back with the plain
// SQLite library, apart from the code under test.

#include <cstdint>
#include <string>
#include <unordered_map>

namespace velmarin::soak {

enum class JournalMode { Wal, Rollback };

const char* nameOf(JournalMode mode);

// Rows no decision ever picks: every pending listing must show the first,
// every approved listing the second, for as long as the soak runs.
inline constexpr const char* kPendingSentinel = "keep-pending";
inline constexpr const char* kApprovedSentinel = "keep-approved";
inline constexpr const char* kSentinelPrefix = "keep-";

// The ids of the rows the file starts with, besides the sentinels:
// "s<n>" pending and "a<n>" approved.
inline constexpr int kSeedPending = 2000;
inline constexpr int kSeedApproved = 200;

// Makes a fresh file at path in the journal mode, with the Approval table,
// the seed rows and the sentinels. Throws std::runtime_error.
void createSoakFile(const std::string& path, JournalMode mode);

// Every row of the file at the end: id to approved. Throws std::runtime_error.
std::unordered_map<std::string, std::int64_t> readRows(const std::string& path);

// PRAGMA integrity_check's answer ("ok" when the file is sound).
std::string integrityCheck(const std::string& path);

}  // namespace velmarin::soak
