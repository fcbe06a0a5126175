#pragma once
// The copy's lock-down: the connection settings that keep a statement to
// the copy's own content, and the authorizer and progress handler that watch
// each statement the preview runs, noting what it is, what schema it
// changes and why it was refused or stopped.

#include <sqlite3.h>

#include <chrono>
#include <string>
#include <vector>

#include "preview/effect.hpp"
#include "preview/limits.hpp"

namespace velmarin::preview {

// Sets the copy's connection up: foreign keys on, temporary tables in
// memory, defensive mode, an untrusted schema, no extension loading and no
// FTS3 tokenizer pointers, no attached database and tight limits. Throws
// sqlite::Error.
void lockDown(sqlite3* copy);

class CopyGuard {
public:
    // Installs itself on copy as its authorizer and progress handler; it
    // must outlive the connection's use.
    explicit CopyGuard(sqlite3* copy);
    CopyGuard(const CopyGuard&) = delete;
    CopyGuard& operator=(const CopyGuard&) = delete;

    // Before a statement of the reviewed text is prepared: forgets what the
    // last one noted and gives this one until now + time to run.
    void beginStatement(std::chrono::milliseconds time);
    // After it has run: the preview's own statements follow, unnoted and
    // without a time limit.
    void endStatement() { watching_ = false; }

    // What the statement was refused for, when it was.
    Refusal refusal() const { return refusal_; }
    const std::string& refusedName() const { return refusedName_; }
    bool stopped() const { return stopped_; }
    StatementEffect::Kind kind() const { return kind_; }
    const std::vector<SchemaChange>& schemaChanges() const { return schema_; }
    std::vector<SchemaChange>& schemaChanges() { return schema_; }

private:
    static int authorize(void* guard, int action, const char* first, const char* second, const char* database,
                         const char* trigger);
    static int stopWhenLate(void* guard);

    int decide(int action, const char* first, const char* second, const char* database, const char* trigger);
    int refuse(Refusal refusal, const char* name);
    void noteSchema(SchemaChange::Kind kind, const char* name);
    void noteKind(StatementEffect::Kind kind, const char* table);

    bool watching_ = false;
    std::chrono::steady_clock::time_point deadline_;
    bool stopped_ = false;
    Refusal refusal_ = Refusal::NotRefused;
    std::string refusedName_;
    bool kindKnown_ = false;
    StatementEffect::Kind kind_ = StatementEffect::Kind::Other;
    std::vector<SchemaChange> schema_;
};

}  // namespace velmarin::preview
