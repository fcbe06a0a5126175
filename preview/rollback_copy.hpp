#pragma once
// The copy of a rollback-journal target: its file's bytes read through the
// target's own read-only connection, a piece at a time under short read
// locks, and put in an in-memory database. In this mode a reader's lock
// keeps every writer of the target waiting to commit, so no lock is held
// longer than one piece unless the writers never leave the file alone for a
// whole pass; the copy is then finished under one read lock, which is the
// only way to a consistent copy there (see copyRollbackTarget).

#include <sqlite3.h>

#include "handles.hpp"
#include "preview/limits.hpp"
#include "preview/target_preview.hpp"

namespace velmarin::preview {

// A database in memory holding the target's content as one of its commits
// left it, never pages of two commits. target and second are two read-only
// connections to the target with no transaction open; report says how the
// copy went. Throws sqlite::Error, also when the target stays locked past
// its connections' busy handler.
ConnectionHandle copyRollbackTarget(sqlite3* target, sqlite3* second, const Limits& limits, CopyReport& report);

}  // namespace velmarin::preview
