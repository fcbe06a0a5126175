#pragma once
// What the analysis of a query text finds, each finding with a stable code
// and the risk level it sets, and the set of findings of one text.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmarin::sqltext {

enum class Level : std::uint8_t { Low, Moderate, High };

// "low", "moderate", "high".
std::string_view codeOf(Level level);
std::optional<Level> levelOfCode(std::string_view code);

// In the order findings are listed in.
enum class Finding : std::uint8_t {
    DeleteWithoutWhere,    // DELETE with no WHERE of its own
    UpdateWithoutWhere,    // UPDATE with no WHERE of its own
    WhereAlwaysTrue,       // DELETE or UPDATE whose WHERE holds for every row
    Drop,                  // DROP TABLE, VIEW, DATABASE, SCHEMA, TRIGGER ...
    DropIndex,             // DROP INDEX
    Truncate,              // TRUNCATE
    SeveralStatements,     // more than one statement in the text
    HiddenCharacters,      // invisible format characters or NUL, anywhere in the text
    DatabaseControl,       // ATTACH, DETACH, PRAGMA, VACUUM INTO, load_extension(
    AccessControl,         // GRANT, REVOKE, CREATE/ALTER/DROP USER or ROLE
    TransactionControl,    // BEGIN, COMMIT, END, ROLLBACK, SAVEPOINT, RELEASE
    SchemaChange,          // CREATE, ALTER, RENAME of anything else
    DataChange,            // INSERT, REPLACE, MERGE, UPSERT, UPDATE or DELETE with a WHERE
    Unreadable,            // a string, name or comment the text ends inside of
    SelectStar,            // SELECT *
    InsertWithoutColumns,  // INSERT with no column list
};
inline constexpr std::size_t kFindingCount = 16;  // they fit in Findings::bits()

// The stable code of a finding, e.g. "delete-without-where".
std::string_view codeOf(Finding finding);
Level levelOf(Finding finding);

// A set of findings, iterated in the order of Finding.
class Findings {
public:
    class Iterator {
    public:
        explicit Iterator(std::uint32_t rest) : rest_(rest) {}
        Finding operator*() const { return static_cast<Finding>(std::countr_zero(rest_)); }
        Iterator& operator++() {
            rest_ &= rest_ - 1;
            return *this;
        }
        bool operator==(const Iterator&) const = default;

    private:
        std::uint32_t rest_;
    };

    // The set as bits, one a finding in the order of Finding, and back: a
    // set kept for many texts takes two bytes a text.
    static Findings fromBits(std::uint16_t bits) {
        Findings findings;
        findings.bits_ = bits;
        return findings;
    }
    std::uint16_t bits() const { return static_cast<std::uint16_t>(bits_); }

    void add(Finding finding) { bits_ |= bitOf(finding); }
    void add(Findings others) { bits_ |= others.bits_; }
    bool contains(Finding finding) const { return (bits_ & bitOf(finding)) != 0; }
    bool empty() const { return bits_ == 0; }
    std::size_t size() const { return static_cast<std::size_t>(std::popcount(bits_)); }
    Iterator begin() const { return Iterator(bits_); }
    Iterator end() const { return Iterator(0); }
    bool operator==(const Findings&) const = default;

    // The highest level of the findings; Low when there is none.
    Level level() const;

private:
    static std::uint32_t bitOf(Finding finding) { return std::uint32_t{1} << static_cast<unsigned>(finding); }
    std::uint32_t bits_ = 0;
};

}  // namespace velmarin::sqltext
