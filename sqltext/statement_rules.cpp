#include <algorithm>
#include <initializer_list>

#include "sqltext/statement.hpp"

namespace velmarin::sqltext {
namespace {

bool isAnyOf(const StatementToken& token, std::initializer_list<Keyword> keywords) {
    return std::find(keywords.begin(), keywords.end(), token.keyword) != keywords.end();
}

bool keywordAt(StatementTokens tokens, std::size_t at, Keyword keyword) {
    return at < tokens.size() && tokens[at].is(keyword);
}

// The statement's verb: its first word, after any opening parentheses,
// after EXPLAIN [QUERY PLAN | ANALYZE | VERBOSE] (some databases run what
// they explain), and after a WITH clause the first verb outside it.
std::size_t verbOf(StatementTokens statement) {
    std::size_t at = 0;
    while (at < statement.size() && statement[at].isOperator('(')) ++at;
    if (keywordAt(statement, at, Keyword::Explain)) {
        ++at;
        while (at < statement.size() &&
               isAnyOf(statement[at], {Keyword::Query, Keyword::Plan, Keyword::Analyze, Keyword::Verbose}))
            ++at;
    }
    if (keywordAt(statement, at, Keyword::With)) {
        return findTopLevel(statement, at + 1, [](const StatementToken& token) {
            return isAnyOf(token, {Keyword::Select, Keyword::Values, Keyword::Insert, Keyword::Replace, Keyword::Update,
                                   Keyword::Delete, Keyword::Merge});
        });
    }
    return at;
}

// What CREATE, ALTER or DROP acts on: the word after the modifiers that may
// come first (OR REPLACE, TEMP, UNIQUE, MATERIALIZED ...).
Keyword objectAfter(StatementTokens statement, std::size_t verb) {
    std::size_t at = verb + 1;
    while (at < statement.size() &&
           isAnyOf(statement[at],
                   {Keyword::Or, Keyword::Replace, Keyword::Temp, Keyword::Temporary, Keyword::Unique, Keyword::Virtual,
                    Keyword::Materialized, Keyword::External, Keyword::Foreign, Keyword::Global, Keyword::Local}))
        ++at;
    return at < statement.size() ? statement[at].keyword : Keyword::NotAKeyword;
}

// DELETE and UPDATE: without a WHERE of their own (one inside a subquery or
// a WITH clause does not limit them), or with one that holds for every row,
// they change the whole table.
void checkWhere(StatementTokens statement, std::size_t verb, Finding withoutWhere, Findings& found) {
    std::size_t where =
        findTopLevel(statement, verb + 1, [](const StatementToken& token) { return token.is(Keyword::Where); });
    if (where == statement.size()) {
        found.add(withoutWhere);
        return;
    }
    std::size_t end = findTopLevel(statement, where + 1, [](const StatementToken& token) {
        return isAnyOf(token, {Keyword::Returning, Keyword::Order, Keyword::Limit});
    });
    found.add(isAlwaysTrue(statement.subspan(where + 1, end - where - 1)) ? Finding::WhereAlwaysTrue
                                                                          : Finding::DataChange);
}

bool isName(StatementTokens statement, std::size_t at) {
    if (at >= statement.size()) return false;
    TokenKind kind = statement[at].kind;
    return kind == TokenKind::Word || kind == TokenKind::QuotedName || kind == TokenKind::String;
}

bool startsQuery(StatementTokens statement, std::size_t at) {
    return at < statement.size() && isAnyOf(statement[at], {Keyword::Values, Keyword::Select, Keyword::With});
}

// INSERT [OR ...] [INTO] name[.name] [AS alias] followed straight by its
// rows (VALUES, SELECT, WITH, or a query in parentheses) names no columns:
// the values land by the table's column order, whatever it is when it runs.
bool insertsWithoutColumns(StatementTokens statement, std::size_t verb) {
    std::size_t at = verb + 1;
    if (keywordAt(statement, at, Keyword::Or)) at += 2;
    if (keywordAt(statement, at, Keyword::Into)) ++at;
    if (!isName(statement, at)) return false;
    ++at;
    if (at + 1 < statement.size() && statement[at].isOperator('.') && isName(statement, at + 1)) at += 2;
    if (keywordAt(statement, at, Keyword::As) && isName(statement, at + 1)) at += 2;
    if (at < statement.size() && statement[at].isOperator('(')) return startsQuery(statement, at + 1);
    return startsQuery(statement, at);
}

void checkStatement(StatementTokens statement, Findings& found, bool insideTrigger);

// A trigger's body runs on every row its event touches: its statements are
// judged like statements of their own (but do not make the text one of
// several statements).
void checkTriggerBody(StatementTokens trigger, Findings& found) {
    std::size_t begin = findTopLevel(trigger, 0, [](const StatementToken& token) { return token.is(Keyword::Begin); });
    if (begin == trigger.size()) return;
    // The body ends at the trigger's last END; a text cut short has none,
    // and its body runs to the statement's end.
    std::size_t bodyEnd = trigger.size();
    for (std::size_t i = trigger.size(); i > begin + 1; --i) {
        if (trigger[i - 1].is(Keyword::End)) {
            bodyEnd = i - 1;
            break;
        }
    }
    StatementTokens body = trigger.subspan(begin + 1, bodyEnd - begin - 1);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= body.size(); ++i) {
        if (i < body.size() && body[i].kind != TokenKind::Semicolon) continue;
        if (i > start) checkStatement(body.subspan(start, i - start), found, true);
        start = i + 1;
    }
}

void checkCreate(StatementTokens statement, std::size_t verb, Findings& found, bool insideTrigger) {
    Keyword object = objectAfter(statement, verb);
    if (object == Keyword::User || object == Keyword::Role) {
        found.add(Finding::AccessControl);
        return;
    }
    found.add(Finding::SchemaChange);
    if (object == Keyword::Trigger && !insideTrigger) checkTriggerBody(statement, found);
}

void checkDrop(StatementTokens statement, std::size_t verb, Findings& found) {
    switch (objectAfter(statement, verb)) {
        case Keyword::Index:
            found.add(Finding::DropIndex);
            return;
        case Keyword::User:
        case Keyword::Role:
            found.add(Finding::AccessControl);
            return;
        default:
            // TABLE, VIEW, DATABASE, SCHEMA, TRIGGER, and whatever else a
            // database can drop: taken for the worst.
            found.add(Finding::Drop);
    }
}

void checkStatement(StatementTokens statement, Findings& found, bool insideTrigger) {
    std::size_t verb = verbOf(statement);
    if (verb >= statement.size()) return;
    switch (statement[verb].keyword) {
        case Keyword::Delete:
            checkWhere(statement, verb, Finding::DeleteWithoutWhere, found);
            break;
        case Keyword::Update:
            checkWhere(statement, verb, Finding::UpdateWithoutWhere, found);
            break;
        case Keyword::Insert:
        case Keyword::Replace:
        case Keyword::Upsert:
            found.add(Finding::DataChange);
            if (insertsWithoutColumns(statement, verb)) found.add(Finding::InsertWithoutColumns);
            break;
        case Keyword::Merge:
            found.add(Finding::DataChange);
            break;
        case Keyword::Truncate:
            found.add(Finding::Truncate);
            break;
        case Keyword::Drop:
            checkDrop(statement, verb, found);
            break;
        case Keyword::Create:
            checkCreate(statement, verb, found, insideTrigger);
            break;
        case Keyword::Alter: {
            Keyword object = objectAfter(statement, verb);
            found.add(object == Keyword::User || object == Keyword::Role ? Finding::AccessControl
                                                                         : Finding::SchemaChange);
            break;
        }
        case Keyword::Rename:
            found.add(Finding::SchemaChange);
            break;
        case Keyword::Attach:
        case Keyword::Detach:
        case Keyword::Pragma:
            found.add(Finding::DatabaseControl);
            break;
        case Keyword::Vacuum:
            // VACUUM INTO writes a copy of the whole database to a file.
            if (findTopLevel(statement, verb + 1, [](const StatementToken& token) { return token.is(Keyword::Into); }) <
                statement.size())
                found.add(Finding::DatabaseControl);
            break;
        case Keyword::Grant:
        case Keyword::Revoke:
            found.add(Finding::AccessControl);
            break;
        case Keyword::Begin:
        case Keyword::Commit:
        case Keyword::End:
        case Keyword::Rollback:
        case Keyword::Savepoint:
        case Keyword::Release:
            found.add(Finding::TransactionControl);
            break;
        case Keyword::Start:
            if (keywordAt(statement, verb + 1, Keyword::Transaction)) found.add(Finding::TransactionControl);
            break;
        default:
            break;
    }
}

}  // namespace

Findings findingsOfStatement(StatementTokens statement) {
    Findings found;
    checkStatement(statement, found, false);
    return found;
}

Findings findingsAnywhere(StatementTokens tokens) {
    Findings found;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const StatementToken& token = tokens[i];
        // "*" as a result column: right after SELECT [DISTINCT | ALL], after
        // another result column's comma, or as table.*.
        if (token.isOperator('*') && i > 0) {
            const StatementToken& before = tokens[i - 1];
            if (isAnyOf(before, {Keyword::Select, Keyword::Distinct, Keyword::All}) || before.isOperator(',') ||
                before.isOperator('.'))
                found.add(Finding::SelectStar);
        }
        if (token.is(Keyword::LoadExtension) && i + 1 < tokens.size() && tokens[i + 1].isOperator('('))
            found.add(Finding::DatabaseControl);
    }
    return found;
}

}  // namespace velmarin::sqltext
