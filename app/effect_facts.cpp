#include "app/effect_facts.hpp"

#include <array>
#include <utility>

#include <nlohmann/json.hpp>

namespace velmarin {
namespace {

using nlohmann::json;
using preview::SchemaChange;
using preview::StatementEffect;
using preview::TableChanges;

// An enum's words, in the order of its values.
template <typename Enum, std::size_t N>
struct Words {
    std::array<std::string_view, N> words;

    std::string_view of(Enum value) const { return words.at(static_cast<std::size_t>(value)); }
    // Throws std::out_of_range for a word not listed.
    Enum valueOf(std::string_view word) const {
        for (std::size_t i = 0; i < N; ++i)
            if (words[i] == word) return static_cast<Enum>(i);
        throw std::out_of_range("not a known word: " + std::string(word));
    }
};

constexpr Words<StatementEffect::Outcome, 5> kOutcomes{{"ran", "failed", "stopped", "refused", "not-run"}};
constexpr Words<StatementEffect::Kind, 4> kKinds{{"other", "delete", "update", "insert"}};
constexpr Words<preview::Refusal, 7> kRefusals{
    {"", "attach", "detach", "vacuum", "pragma", "load-extension", "transaction-control"}};
constexpr Words<SchemaChange::Kind, 7> kSchemaKinds{
    {"drop-table", "drop-view", "alter-table", "create-index", "drop-index", "create-table", "create-view"}};
constexpr Words<preview::Unavailable::Reason, 2> kUnavailable{{"cannot-open", "too-large"}};

json tableFacts(const TableChanges& table) {
    return {{"database", table.database},
            {"table", table.table},
            {"rows_before", table.rowsBefore},
            {"deleted", table.own.deleted},
            {"updated", table.own.updated},
            {"inserted", table.own.inserted},
            {"dependent_deleted", table.dependent.deleted},
            {"dependent_updated", table.dependent.updated},
            {"dependent_inserted", table.dependent.inserted}};
}

json tablesFacts(const std::vector<TableChanges>& tables) {
    json out = json::array();
    for (const TableChanges& table : tables) out.push_back(tableFacts(table));
    return out;
}

json statementFacts(const StatementEffect& statement) {
    json out = {{"outcome", kOutcomes.of(statement.outcome)},
                {"kind", kKinds.of(statement.kind)},
                {"changes", statement.changes},
                {"tables", tablesFacts(statement.tables)}};
    if (!statement.error.empty()) out["error"] = statement.error;
    if (statement.refusal != preview::Refusal::NotRefused) {
        out["refusal"] = kRefusals.of(statement.refusal);
        out["refused_name"] = statement.refusedName;
    }
    if (!statement.schema.empty()) {
        json schema = json::array();
        for (const SchemaChange& change : statement.schema) {
            json one = {{"kind", kSchemaKinds.of(change.kind)}, {"name", change.name}};
            if (change.rows) one["rows"] = *change.rows;
            schema.push_back(std::move(one));
        }
        out["schema"] = std::move(schema);
    }
    if (statement.rows) out["returned"] = {{"count", statement.rows->count}, {"more", statement.rows->more}};
    return out;
}

// Texts from the target may hold bytes that are not UTF-8: replaced, not
// refused, as the page's answer does.
std::string dumped(const json& facts) {
    return facts.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::int64_t integerOf(const json& object, const char* name) {
    return object.value(name, std::int64_t{0});
}

TableChanges tableOfFacts(const json& facts) {
    TableChanges table;
    table.database = facts.value("database", std::string("main"));
    table.table = facts.at("table").get<std::string>();
    table.rowsBefore = integerOf(facts, "rows_before");
    table.own = {integerOf(facts, "deleted"), integerOf(facts, "updated"), integerOf(facts, "inserted")};
    table.dependent = {integerOf(facts, "dependent_deleted"), integerOf(facts, "dependent_updated"),
                       integerOf(facts, "dependent_inserted")};
    return table;
}

std::vector<TableChanges> tablesOfFacts(const json& facts) {
    std::vector<TableChanges> tables;
    for (const json& table : facts) tables.push_back(tableOfFacts(table));
    return tables;
}

StatementEffect statementOfFacts(const json& facts) {
    StatementEffect statement;
    statement.outcome = kOutcomes.valueOf(facts.at("outcome").get<std::string>());
    statement.kind = kKinds.valueOf(facts.value("kind", std::string("other")));
    statement.changes = integerOf(facts, "changes");
    statement.error = facts.value("error", std::string());
    if (facts.contains("refusal")) {
        statement.refusal = kRefusals.valueOf(facts.at("refusal").get<std::string>());
        statement.refusedName = facts.value("refused_name", std::string());
    }
    statement.tables = tablesOfFacts(facts.value("tables", json::array()));
    for (const json& change : facts.value("schema", json::array())) {
        SchemaChange read{kSchemaKinds.valueOf(change.at("kind").get<std::string>()),
                          change.at("name").get<std::string>(), std::nullopt};
        if (change.contains("rows")) read.rows = change.at("rows").get<std::int64_t>();
        statement.schema.push_back(std::move(read));
    }
    if (facts.contains("returned")) {
        const json& returned = facts.at("returned");
        statement.rows = preview::ReturnedRows{{}, {}, integerOf(returned, "count"), returned.value("more", false)};
    }
    return statement;
}

}  // namespace

std::string effectFacts(const preview::Effect& effect) {
    if (effect.unavailable) {
        const preview::Unavailable& why = *effect.unavailable;
        return dumped({{"unavailable",
                        {{"reason", kUnavailable.of(why.reason)},
                         {"error", why.error},
                         {"size", why.size},
                         {"limit", why.limit}}}});
    }
    json statements = json::array();
    for (const StatementEffect& statement : effect.statements) statements.push_back(statementFacts(statement));
    return dumped({{"statements", std::move(statements)}});
}

std::string totalFacts(const std::vector<TableChanges>& totals) {
    return dumped({{"totals", tablesFacts(totals)}});
}

std::optional<ReadFacts> readFacts(std::string_view facts) {
    try {
        const json read = json::parse(facts.begin(), facts.end());
        ReadFacts out;
        if (read.contains("totals")) {
            out.totals = tablesOfFacts(read.at("totals"));
            return out;
        }
        preview::Effect effect;
        if (read.contains("unavailable")) {
            const json& why = read.at("unavailable");
            effect.unavailable = preview::Unavailable{kUnavailable.valueOf(why.at("reason").get<std::string>()),
                                                      why.value("error", std::string()), integerOf(why, "size"),
                                                      integerOf(why, "limit")};
        } else {
            for (const json& statement : read.at("statements"))
                effect.statements.push_back(statementOfFacts(statement));
        }
        out.effect = std::move(effect);
        return out;
    } catch (const std::exception&) {
        // A parse error, a missing member, a value of another type or an
        // unknown word: not facts this program writes.
        return std::nullopt;
    }
}

}  // namespace velmarin
