#include "decisions/history.hpp"

#include <sqlite3.h>

#include <optional>
#include <string>

#include "decisions/decision_log.hpp"
#include "entry_row.hpp"
#include "read_snapshot.hpp"
#include "selection.hpp"
#include "sqlite/connection.hpp"
#include "sqlite_failure.hpp"

namespace velmarin::decisions {
namespace {

StoredEntry storedEntryOf(const EntryRow& row, std::string outcome) {
    const std::optional<Action> action = actionOfWord(row.action.view());
    const std::optional<IdClass> idClass = idClassOfWord(row.idClass.view());
    if (!action || !idClass)
        throw LogError(LogFailure::Other, "entry " + std::to_string(row.seq) + " holds an unknown action or id class");
    return {row.seq,
            row.timeMs,
            {std::string(row.user.view()), std::string(row.host.view())},
            *action,
            std::string(row.batchId.view()),
            std::string(row.filePath.view()),
            {*idClass, std::string(row.idBytes.view())},
            std::string(row.query.view()),
            std::string(row.querySha256.view()),
            std::string(row.reason.view()),
            std::string(row.appVersion.view()),
            std::string(row.prevHash.view()),
            std::string(row.entryHash.view()),
            std::move(outcome),
            row.effect};
}

}  // namespace

std::vector<std::int64_t> selectedSeqs(DecisionLog& log, const EntryFilter& filter) {
    sqlite::Connection& connection = log.connection();
    return asLogErrors(connection, [&] {
        sqlite::Statement statement(
            connection, std::string("SELECT d.seq FROM decision d ") + kFilterConditions + "ORDER BY d.seq DESC");
        bindFilter(statement, filter);
        std::vector<std::int64_t> seqs;
        std::int64_t seq = 0;
        while (statement.step()) {
            statement.scanColumn(0, seq);
            seqs.push_back(seq);
        }
        return seqs;
    });
}

std::vector<StoredEntry> entriesOf(DecisionLog& log, std::span<const std::int64_t> seqs) {
    sqlite::Connection& connection = log.connection();
    return asLogErrors(connection, [&] {
        ReadSnapshot snapshot(connection);
        sqlite::Statement statement(connection, std::string("SELECT ") + kEntryColumns +
                                                    ", (SELECT o.outcome FROM batch_outcome o WHERE o.batch_id = "
                                                    "d.batch_id), " +
                                                    kEffectColumns + " FROM decision d WHERE d.seq = ?1");
        std::vector<StoredEntry> entries;
        entries.reserve(seqs.size());
        EntryRow row;
        for (std::int64_t seq : seqs) {
            statement.reset();
            statement.bindInteger(1, seq);
            if (!statement.step()) continue;
            row.read(statement);
            row.readEffect(statement, kEntryColumnCount + 1);
            const auto* outcome = sqlite3_column_text(statement.handle(), kEntryColumnCount);
            entries.push_back(storedEntryOf(row, outcome != nullptr ? reinterpret_cast<const char*>(outcome) : ""));
        }
        return entries;
    });
}

}  // namespace velmarin::decisions
