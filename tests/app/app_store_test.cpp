// The approval store: the two listings with their three outcomes and column
// conversions, a file that cannot be connected, setApproval, approveAll and
// approveListed, and the failures each one reports, against real database
// files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "review/rows/listed_id.hpp"

#include "support/app_fixture.hpp"

namespace velmarin {
namespace {

using testing::approvalTable;
using testing::Cell;
using testing::StoreFixture;
using Messages = std::vector<std::string>;
using Rows = std::vector<std::vector<Cell>>;

// Each test builds a small SQLite file from SQL, connects the store to it, calls one or more store
// operations, then compares the listing's JSON, the stored rows and the exact log lines. Changes
// by another program are played by a second raw connection to the same file, which is how the
// tests tell kept listings from fresh ones. The log is shared state within a test and its lines
// add up in call order, so an expected message list covers the calls made before it as well.
// Parameterized suites derive from this class and run one body over a table of cases.
class AppStore : public StoreFixture {};

// With nothing connected a listing answers an empty array, which differs from the "null" a
// connected table gives when no row matches. The four changes return without throwing and without
// a log line, not even the "no row with id" message that an unknown id gets on a connected file.
TEST_F(AppStore, WithoutADatabaseListingsAreEmptyAndChangesDoNothing) {
    EXPECT_EQ(pending(), "[]");
    EXPECT_EQ(approved(), "[]");
    store.setApproval("1", true);
    store.setApproval("1", false);
    store.approveAll();
    store.approveListed({"1"});
    EXPECT_TRUE(log.lines().empty());
}

// A failed connect must not cost the store the connection it had. After the folder is refused, the
// listing still answers row a1 from a.db, so the old connection can be given up only once the new
// one has proved readable.
TEST_F(AppStore, AFileThatCannotBeReadFailsToConnectAndTheConnectedOneStays) {
    connectTo("a.db", approvalTable("('a1', 'qa', 0)"));
    const std::string folder = dir.file("folder.db");
    std::filesystem::create_directory(folder);
    try {
        store.connect(folder);
        // Reached only if connect returns normally. It records the failure without ending the
        // test, so the log and listing checks below still run.
        ADD_FAILURE() << "a folder was connected";
    } catch (const ConnectionFailed& failure) {
        EXPECT_EQ(failure.stage(), ConnectionFailed::Stage::Reading);
        EXPECT_STREQ(failure.what(), "unable to open database file (14)");
    }
    EXPECT_EQ(log.messages(), (Messages{"Attempting to connect to SQLite at: " + folder,
                                        "db.Ping error: unable to open database file (14)"}));
    EXPECT_EQ(pending(), R"([{"id":"a1","query":"qa","approved":0}])");
}

TEST_F(AppStore, ListingThatFindsNoRowIsNull) {
    // The value 5 is above zero, so the row belongs to the approved list and the pending query
    // succeeds with no rows. That is an ordinary result: it gives "null", logs nothing and does
    // not throw.
    connectTo("q.db", approvalTable("('1', 'q', 5)"));
    EXPECT_EQ(pending(), "null");
    EXPECT_EQ(approved(), R"([{"id":"1","query":"q","approved":5}])");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AppStore, ListsEachStateInItsOwnList) {
    // Pending means exactly 0 and approved means above 0. The rows with -1 and NULL meet neither
    // condition and appear in no list, while x2 shows that an approved value is reported as
    // stored, 2 here, and not reduced to 1.
    connectTo("q.db", approvalTable("('p1', 'a', 0), ('x1', 'b', 1), ('n1', 'c', -1), ('p2', 'd', 0),"
                                    "('x2', 'e', 2), ('z1', 'f', NULL)"));
    EXPECT_EQ(pending(), R"([{"id":"p1","query":"a","approved":0},{"id":"p2","query":"d","approved":0}])");
    EXPECT_EQ(approved(), R"([{"id":"x1","query":"b","approved":1},{"id":"x2","query":"e","approved":2}])");
}

TEST_F(AppStore, ListedTextsAreSafeInsideAScript) {
    connectTo("q.db", approvalTable("('</script>', 'a' || char(8232) || 'b' || char(8233) || '<b>', 0)"));
    EXPECT_EQ(pending(), R"([{"id":"<\/script>","query":"a\u2028b\u2029<b>","approved":0}])");
}

struct BrokenTableCase {
    // Also becomes the test's name through the lambda at the instantiation, so it must be unique
    // and hold only letters, digits and underscores, as GoogleTest requires.
    std::string name;
    std::string schema;
    std::string listingError;  // after "Query Error: "
    // Test names show the case, not its bytes.
    friend void PrintTo(const BrokenTableCase& c, std::ostream* out) { *out << c.name; }
};

class BrokenTable : public AppStore, public ::testing::WithParamInterface<BrokenTableCase> {};

// A query that cannot run is neither an empty list nor "null": the listing logs one line and
// throws. The exception carries SQLite's text without the "Query Error: " prefix, and the second
// listing tries again and logs its own line instead of reusing the first failure.
TEST_P(BrokenTable, ListingsLogTheErrorAndFail) {
    connectTo("q.db", GetParam().schema);
    EXPECT_EQ(failureOf([&] { store.pendingQueries(); }), GetParam().listingError);
    EXPECT_EQ(failureOf([&] { store.approvedQueries(); }), GetParam().listingError);
    EXPECT_EQ(log.messages(),
              (Messages{"Query Error: " + GetParam().listingError, "Query Error: " + GetParam().listingError}));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenTable,
                         ::testing::Values(BrokenTableCase{"NoTable", "CREATE TABLE Other (x)",
                                                           "SQL logic error: no such table: Approval (1)"},
                                           BrokenTableCase{"NoApprovedColumn", "CREATE TABLE Approval (id, query)",
                                                           "SQL logic error: no such column: approved (1)"},
                                           BrokenTableCase{"NoQueryColumn", "CREATE TABLE Approval (id, approved)",
                                                           "SQL logic error: no such column: query (1)"}),
                         [](const auto& info) { return info.param.name; });

// The log shows which statement ran. A non-zero argument takes the update path and zero the delete
// path, so the same missing table is reported under two different prefixes, with the other two
// operations adding their own.
TEST_F(AppStore, ChangesWithoutTheTableLogTheirOwnLinesAndFail) {
    connectTo("q.db", "CREATE TABLE Other (x)");
    const std::string missing = "SQL logic error: no such table: Approval (1)";
    EXPECT_EQ(failureOf([&] { store.setApproval("1", 1); }), missing);
    EXPECT_EQ(failureOf([&] { store.setApproval("1", 0); }), missing);
    EXPECT_EQ(failureOf([&] { store.approveAll(); }), missing);
    EXPECT_EQ(failureOf([&] { store.approveListed({"1"}); }), missing);
    EXPECT_EQ(log.messages(), (Messages{"Update Error: " + missing, "Delete Error: " + missing,
                                        "ApproveAll Error: " + missing, "ApproveListed Error: " + missing}));
}

// One row as stored, with the listing that should find it and what it gives.
struct ColumnCase {
    std::string name;
    std::string row;      // SQL values for (id, query, approved), in a table without declared types
    bool approvedList;    // which listing finds the row
    std::string json;     // the listing's JSON; "null" when the row fails to read
    std::string failure;  // the text after "Scan Error: ", if the row fails
    // Test names show the case, not its bytes.
    friend void PrintTo(const ColumnCase& c, std::ostream* out) { *out << c.name; }
};

class ColumnReading : public AppStore, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(ColumnReading, ConvertsByStorageClass) {
    const ColumnCase& c = GetParam();
    connectTo("q.db", approvalTable(c.row));
    // The table holds just this row, so a row that fails to read leaves the listing with nothing
    // and the answer is "null", as for a table with no match. The log check below is what tells
    // the two apart.
    EXPECT_EQ(c.approvedList ? approved() : pending(), c.json);
    if (c.failure.empty())
        EXPECT_TRUE(log.lines().empty());
    else
        EXPECT_EQ(log.messages(), Messages{"Scan Error: " + c.failure});
}

// Ids and queries are turned into text, so the real 100000.0 lists as "100000" but 1000000.0 as
// "1e+06". An approved value is read from its text, which must be an optional sign and digits and
// nothing else: '+7' gives 7 and the blob x'3132', the characters "12", gives 12, while ' 7',
// '7.0' and '' fail. That is also why the real 2.0 passes and 1000000.0 does not.
// 9223372036854775808 is one more than the 64-bit maximum. Messages quote at most 64 characters of
// the value, and columns are read in order, stopping at the first failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnReading,
    ::testing::Values(
        ColumnCase{"IntegerId", "(42, 'q', 0)", false, R"([{"id":"42","query":"q","approved":0}])", ""},
        ColumnCase{"NegativeId", "(-7, 'q', 0)", false, R"([{"id":"-7","query":"q","approved":0}])", ""},
        ColumnCase{"RealIdExponent", "(1000000.0, 'q', 0)", false, R"([{"id":"1e+06","query":"q","approved":0}])", ""},
        ColumnCase{"RealIdSmall", "(0.000015, 'q', 0)", false, R"([{"id":"1.5e-05","query":"q","approved":0}])", ""},
        ColumnCase{"RealIdPlain", "(2.5, 'q', 0)", false, R"([{"id":"2.5","query":"q","approved":0}])", ""},
        ColumnCase{"RealIdWhole", "(100000.0, 'q', 0)", false, R"([{"id":"100000","query":"q","approved":0}])", ""},
        ColumnCase{"BlobId", "(x'616263', 'q', 0)", false, R"([{"id":"abc","query":"q","approved":0}])", ""},
        ColumnCase{"IntegerQuery", "('1', 5, 0)", false, R"([{"id":"1","query":"5","approved":0}])", ""},
        ColumnCase{"EmptyTexts", "('', '', 0)", false, R"([{"id":"","query":"","approved":0}])", ""},
        ColumnCase{"BadUtf8Query", "('1', x'66ff6f', 0)", false, R"([{"id":"1","query":"f\ufffdo","approved":0}])", ""},
        ColumnCase{"ApprovedTwo", "('1', 'q', 2)", true, R"([{"id":"1","query":"q","approved":2}])", ""},
        ColumnCase{"ApprovedRealWhole", "('1', 'q', 2.0)", true, R"([{"id":"1","query":"q","approved":2}])", ""},
        ColumnCase{"ApprovedRealZero", "('1', 'q', 0.0)", false, R"([{"id":"1","query":"q","approved":0}])", ""},
        // Text and blobs sort above every number, so they are in the approved list.
        ColumnCase{"ApprovedText", "('1', 'q', '7')", true, R"([{"id":"1","query":"q","approved":7}])", ""},
        ColumnCase{"ApprovedTextPlus", "('1', 'q', '+7')", true, R"([{"id":"1","query":"q","approved":7}])", ""},
        ColumnCase{"ApprovedTextNegative", "('1', 'q', '-3')", true, R"([{"id":"1","query":"q","approved":-3}])", ""},
        ColumnCase{"ApprovedBlob", "('1', 'q', x'3132')", true, R"([{"id":"1","query":"q","approved":12}])", ""},
        ColumnCase{"NullId", "(NULL, 'q', 0)", false, "null",
                   R"(column index 0, name "id": NULL cannot be read as text)"},
        ColumnCase{"NullQuery", "('1', NULL, 0)", false, "null",
                   R"(column index 1, name "query": NULL cannot be read as text)"},
        ColumnCase{"FirstFailureOnly", "(NULL, NULL, 'x')", true, "null",
                   R"(column index 0, name "id": NULL cannot be read as text)"},
        ColumnCase{"ApprovedRealFraction", "('1', 'q', 1.5)", true, "null",
                   R"(column index 2, name "approved": "1.5" is not a whole number)"},
        ColumnCase{"ApprovedRealExponent", "('1', 'q', 1000000.0)", true, "null",
                   R"(column index 2, name "approved": "1e+06" is not a whole number)"},
        ColumnCase{"ApprovedTextSpaced", "('1', 'q', ' 7')", true, "null",
                   R"(column index 2, name "approved": " 7" is not a whole number)"},
        ColumnCase{"ApprovedTextDecimal", "('1', 'q', '7.0')", true, "null",
                   R"(column index 2, name "approved": "7.0" is not a whole number)"},
        ColumnCase{"ApprovedTextEmpty", "('1', 'q', '')", true, "null",
                   R"(column index 2, name "approved": "" is not a whole number)"},
        ColumnCase{"ApprovedTextWithLineEnd", "('1', 'q', 'a' || char(10) || 'b')", true, "null",
                   R"(column index 2, name "approved": "a\nb" is not a whole number)"},
        ColumnCase{
            "ApprovedTextTooLarge", "('1', 'q', '9223372036854775808')", true, "null",
            R"(column index 2, name "approved": "9223372036854775808" is outside the signed 64-bit integer range)"},
        ColumnCase{"ApprovedTextLong", "('1', 'q', printf('%.70c', 'z'))", true, "null",
                   R"(column index 2, name "approved": ")" + std::string(64, 'z') + R"("... is not a whole number)"}),
    [](const auto& info) { return info.param.name; });

// A row that cannot be read costs only itself: rows 1 and 3 are still listed and the listing does
// not throw. The count of "Scan Error" lines doubles as a count of real reads, because row 2 fails
// each time the table is actually read.
TEST_F(AppStore, RowsThatFailAreLeftOutOfEveryListingThatReadsThem) {
    std::string file = connectTo("q.db", approvalTable("('1', 'first', 0), ('2', NULL, 0), ('3', 'third', 0)"));
    const std::string listed = R"([{"id":"1","query":"first","approved":0},{"id":"3","query":"third","approved":0}])";
    const std::string failure = R"(Scan Error: column index 1, name "query": NULL cannot be read as text)";
    EXPECT_EQ(pending(), listed);
    EXPECT_EQ(pending(), listed);
    EXPECT_EQ(log.messages(), Messages{failure}) << "an unchanged table is not read again";

    // Writing a value as it was changes nothing; writing a new one does.
    testing::RawConnection(file).run("UPDATE Approval SET query = 'first' WHERE id = '1'");
    // The log still holds a single failure after this call, so the listing answered its kept text
    // even though another connection had run an UPDATE.
    EXPECT_EQ(pending(), listed);
    EXPECT_EQ(log.messages(), Messages{failure});
    testing::RawConnection(file).run("UPDATE Approval SET query = 'third!' WHERE id = '3'");
    // The changed query text forces a new read. It picks up 'third!' and meets row 2 again, which
    // adds the second failure line checked next.
    EXPECT_EQ(pending(), R"([{"id":"1","query":"first","approved":0},{"id":"3","query":"third!","approved":0}])");
    EXPECT_EQ(log.messages(), (Messages{failure, failure}));
}

// A listing of a table nobody changed answers the text it made last time,
// the very same object with the same tag; any commit since, by anyone, makes
// a new one.
TEST_F(AppStore, UnchangedListingsAnswerTheTextTheyMadeBefore) {
    std::string file = connectTo("q.db", approvalTable("('1', 'a', 0), ('2', 'b', 0), ('3', 'c', 1)"));
    json::JsonText first = store.pendingQueries();
    json::JsonText again = store.pendingQueries();
    // The text member is a pointer, so this compares addresses: the second call must hand back the
    // same object, not an equal copy. Contents are compared further down by dereferencing it.
    EXPECT_EQ(again.text, first.text);
    EXPECT_EQ(again.tag, first.tag);
    EXPECT_EQ(again.tag.size(), 16u);
    EXPECT_NE(store.approvedQueries().text, first.text) << "each listing keeps its own text";

    // The commit comes from a different connection, so the store cannot learn of it from its own
    // calls and has to notice the change in the database itself.
    testing::RawConnection(file).run("INSERT INTO Approval VALUES ('4', 'd', 0)");
    json::JsonText afterOther = store.pendingQueries();
    EXPECT_NE(afterOther.text, first.text);
    EXPECT_NE(afterOther.tag, first.tag);
    EXPECT_EQ(store.pendingQueries().text, afterOther.text);

    // Approving row 4 takes it off the pending list, leaving rows 1 and 2 as at the start. The new
    // text therefore equals the first one in content but is a separate object, and its equal tag
    // shows that the tag follows the content, not the object or the number of changes.
    store.setApproval("4", true);
    json::JsonText afterOwn = store.pendingQueries();
    EXPECT_EQ(*afterOwn.text, *first.text);
    EXPECT_NE(afterOwn.text, afterOther.text);
    EXPECT_EQ(afterOwn.tag, first.tag) << "equal texts have equal tags";
}

TEST_F(AppStore, AnotherFileIsListedAfresh) {
    connectTo("a.db", approvalTable("('1', 'a', 0)"));
    // Held across the switch to b.db so that the last check can show the earlier text unchanged. A
    // caller may still be using a text after the store has moved to another file.
    json::JsonText onA = store.pendingQueries();
    // The same data version on another file must not answer A's text.
    connectTo("b.db", approvalTable("('1', 'b', 0)"));
    EXPECT_EQ(pending(), R"([{"id":"1","query":"b","approved":0}])");
    EXPECT_EQ(*onA.text, R"([{"id":"1","query":"a","approved":0}])") << "a text handed out never changes";
}

TEST_F(AppStore, FailingLaterStepFailsTheWholeListing) {
    // Rows spread over many pages; a damaged page near the end of the file
    // fails the step that reaches it, after the first rows have been read.
    std::string file = makeDatabase(
        "q.db",
        approvalTable("") +
            "INSERT INTO Approval WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000)"
            " SELECT x, printf('%.400c', 'q'), 0 FROM n;");
    {
        // Opening for both input and output keeps the existing content. With output alone the file
        // would be cut to nothing and there would be no database left to damage.
        std::fstream damage(file, std::ios::in | std::ios::out | std::ios::binary);
        // Three times 4096 bytes back from the end is the start of the third page from last at
        // SQLite's default page size. The 2000 query texts of 400 characters alone fill about 195
        // such pages, so many rows can be read before the damaged one is reached.
        damage.seekp(-4096 * 3, std::ios::end);
        damage << std::string(4096, '\xff');
    }
    // Connecting has to succeed, since the damage lies beyond what it reads. If it threw, the
    // checks below would say nothing about a listing that fails halfway.
    ASSERT_NO_THROW(store.connect(file));
    // Connecting writes its own log lines, so they are dropped here to leave the listing's error
    // as the only message expected below.
    log.clear();

    const std::string malformed = "database disk image is malformed (11)";
    // Rows already read are thrown away and the call throws. A partial list would look complete to
    // the caller, unlike a single unreadable value, which is logged and left out.
    EXPECT_EQ(failureOf([&] { store.pendingQueries(); }), malformed);
    EXPECT_EQ(log.messages(), Messages{"Query Error: " + malformed});
}

TEST_F(AppStore, ColumnNamesMatchWithoutRegardToCase) {
    // The JSON keys stay in lower case whatever spelling the table uses, so readers of the listing
    // do not depend on how the schema was written.
    connectTo("q.db", "CREATE TABLE APPROVAL (ID, Query, APPROVED); INSERT INTO APPROVAL VALUES ('1', 'q', 0)");
    EXPECT_EQ(pending(), R"([{"id":"1","query":"q","approved":0}])");
}

// SetApproval on a row in each state, with each kind of argument.
struct ApprovalCase {
    std::string stored;  // the row's approved value, as SQL
    std::int64_t argument;
    std::vector<Cell> expected;  // the row afterwards, or nothing when deleted
    // Test names show the case, not its bytes.
    friend void PrintTo(const ApprovalCase& c, std::ostream* out) {
        *out << "stored " << c.stored << ", argument " << c.argument;
    }
};

class SetApproval : public AppStore, public ::testing::WithParamInterface<ApprovalCase> {};

// The row's current state does not matter: a stored 2, -1, NULL or text is approved or deleted
// just like a pending 0. Any non-zero argument is stored as 1, so an argument of 7 does not leave
// a 7 behind.
TEST_P(SetApproval, ApprovesOnNonZeroAndDeletesOnZero) {
    const ApprovalCase& c = GetParam();
    std::string file = connectTo("q.db", approvalTable("('k', 'keep', 0), ('t', 'target', " + c.stored + ")"));
    store.setApproval("t", c.argument);
    // The row 'k' must come through every case untouched, which would reveal an update or delete
    // that reached beyond the given id.
    Rows expected = {{"k", "0"}};
    if (!c.expected.empty()) expected.push_back(c.expected);
    EXPECT_EQ(read(file, "SELECT id, approved FROM Approval ORDER BY rowid"), expected);
    EXPECT_TRUE(log.lines().empty());
}

std::vector<ApprovalCase> approvalCases() {
    std::vector<ApprovalCase> cases;
    for (std::string stored : {"0", "2", "-1", "NULL", "'text'"}) {
        // The smallest 64-bit value is non-zero but its low 32 bits are all zero. Narrowed to a
        // 32-bit int it would become 0 and delete the row instead of approving it, so the argument
        // must keep its full width up to the comparison with zero.
        for (std::int64_t argument :
             {std::int64_t{1}, std::int64_t{7}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::min()})
            cases.push_back({stored, argument, {"t", "1"}});
        cases.push_back({stored, 0, {}});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, SetApproval, ::testing::ValuesIn(approvalCases()));

TEST_F(AppStore, SetApprovalOnAnUnknownIdChangesNothingAndSaysSo) {
    std::string file = connectTo("q.db", approvalTable("('1', 'q', 0)"));
    store.setApproval("2", true);
    store.setApproval("2", false);
    // The quotes belong to the id. As part of the SQL text they would make the condition true for
    // row 1 and delete it; the row staying shows that the id is compared as one value.
    store.setApproval("1' OR '1'='1", false);
    // The line break and the quote are written as \n and \" in the message, so one event stays on
    // one log line and the end of the id stays clear.
    store.setApproval("a\nb\"", true);
    EXPECT_EQ(read(file, "SELECT id, approved FROM Approval"), (Rows{{"1", "0"}}));
    EXPECT_EQ(log.messages(),
              (Messages{R"(SetApproval: no row with id "2")", R"(SetApproval: no row with id "2")",
                        R"(SetApproval: no row with id "1' OR '1'='1")", R"(SetApproval: no row with id "a\nb\"")"}));
}

// Ids need not be unique, and one decision covers all rows with the id. The second call also shows
// that rejecting deletes rows that were already approved, not just pending ones.
TEST_F(AppStore, SetApprovalActsOnEveryRowSharingTheId) {
    std::string file = connectTo("q.db", approvalTable("('d', 'a', 0), ('d', 'b', 0), ('e', 'c', 0)"));
    store.setApproval("d", true);
    EXPECT_EQ(read(file, "SELECT id, approved FROM Approval ORDER BY rowid"),
              (Rows{{"d", "1"}, {"d", "1"}, {"e", "0"}}));
    store.setApproval("d", false);
    EXPECT_EQ(read(file, "SELECT id, approved FROM Approval"), (Rows{{"e", "0"}}));
}

// Ids of every storage class, in columns of every kind: each listed id finds
// again exactly the rows listed under it, and no other.
struct IdStorageCase {
    std::string name;
    std::string idColumn;                // the id column's declaration
    // Must have the same length and order as listedIds, because the tests match row i here with
    // entry i there and with the row number kept in the query text.
    std::vector<std::string> storedIds;  // SQL values, one row each
    std::vector<std::string> listedIds;  // what the listing shows for each, in order
    // Test names show the case, not its bytes.
    friend void PrintTo(const IdStorageCase& c, std::ostream* out) { *out << c.name; }
};

class IdStorage : public AppStore, public ::testing::WithParamInterface<IdStorageCase> {
protected:
    std::string makeTable() {
        // Each row's query text is its number, to find it again.
        std::string sql = "CREATE TABLE Approval (" + GetParam().idColumn + ", query, approved);";
        for (std::size_t row = 0; row < GetParam().storedIds.size(); ++row)
            sql += "INSERT INTO Approval VALUES (" + GetParam().storedIds[row] + ", '" + std::to_string(row) + "', 0);";
        return connectTo("q.db", sql);
    }

    // Needs rows that are still pending. If none are left the text is "null", over which the loop
    // runs zero times and gives an empty vector.
    std::vector<std::string> listedIds() {
        std::vector<std::string> ids;
        for (const auto& record : nlohmann::json::parse(pending())) ids.push_back(record["id"].get<std::string>());
        return ids;
    }

    // Each row's approved value (as text, "gone" for a deleted row), in the
    // order the rows were made.
    std::vector<std::string> states(const std::string& file) {
        // Starts with each row marked as deleted and overwrites the ones that are found, so a
        // missing row shows up in its own position and does not shift those after it.
        std::vector<std::string> result(GetParam().storedIds.size(), "gone");
        for (const auto& row : read(file, "SELECT query, approved FROM Approval"))
            result.at(std::stoul(row.at(0).value())) = row.at(1).value();
        return result;
    }
};

TEST_P(IdStorage, ApprovingAListedIdChangesExactlyTheRowsListedUnderIt) {
    const std::string file = makeTable();
    const std::vector<std::string>& listed = GetParam().listedIds;
    // The later steps pass these strings back to the store, so the listing must first be shown to
    // produce them; otherwise a mismatch there would be hard to place.
    ASSERT_EQ(listedIds(), listed);
    std::vector<std::string> expected(listed.size(), "0");
    for (std::size_t i = 0; i < listed.size(); ++i) {
        store.setApproval(listed[i], true);
        // Expectations add up over the loop. In SameTextInEveryClass, approving "5" turns rows 0
        // to 2 to "1" at once and leaves 5.5 at "0"; the next two rounds approve the same rows
        // again, which must change nothing and log nothing.
        for (std::size_t j = 0; j < listed.size(); ++j)
            if (listed[j] == listed[i]) expected[j] = "1";
        EXPECT_EQ(states(file), expected) << "after approving " << listed[i];
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_P(IdStorage, RejectingAListedIdDeletesExactlyTheRowsListedUnderIt) {
    const std::string file = makeTable();
    const std::vector<std::string>& listed = GetParam().listedIds;
    std::vector<std::string> expected(listed.size(), "0");
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // An earlier round may have deleted this row along with others listed under the same id.
        // Rejecting the id again would find no row and log that, which would break the check for
        // an empty log at the end.
        if (expected[i] == "gone") continue;
        store.setApproval(listed[i], false);
        for (std::size_t j = 0; j < listed.size(); ++j)
            if (listed[j] == listed[i]) expected[j] = "gone";
        EXPECT_EQ(states(file), expected) << "after rejecting " << listed[i];
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_P(IdStorage, ApprovingTheListedIdsApprovesExactlyThoseRows) {
    const std::string file = makeTable();
    const std::vector<std::string>& listed = GetParam().listedIds;
    // Just the last id is passed, so rows that merely resemble it must stay pending. In
    // RealAndItsText it is "1000000.0", which matches the text row alone: the real 1000000.0 is
    // listed as "1e+06" and keeps its 0.
    store.approveListed({listed.back()});
    std::vector<std::string> expected(listed.size(), "0");
    for (std::size_t j = 0; j < listed.size(); ++j)
        if (listed[j] == listed.back()) expected[j] = "1";
    EXPECT_EQ(states(file), expected);
    EXPECT_TRUE(log.lines().empty());
}

// The cases pair values that a loose comparison would mix up: 42 with '42x', '5' with '05' and
// '+5', and the integer 1000000 with the real of equal value, which is listed as "1e+06". 9e999 is
// too large for a double and becomes infinity, listed as "+Inf", apart from the text 'Inf'.
// Declared types matter because SQLite converts on insert: 42 becomes text in a TEXT column, while
// 'abc' stays text even in an INTEGER one.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdStorage,
    ::testing::Values(
        IdStorageCase{"IntegerPrimaryKey", "id INTEGER PRIMARY KEY", {"5", "6", "1000000"}, {"5", "6", "1000000"}},
        IdStorageCase{"UntypedInteger", "id", {"42", "'42x'", "4", "420", "-7"}, {"42", "42x", "4", "420", "-7"}},
        IdStorageCase{"UntypedText", "id", {"'5'", "'05'", "6", "'+5'"}, {"5", "05", "6", "+5"}},
        // Text, integer and blob that all read "5" are one listed id.
        IdStorageCase{"SameTextInEveryClass", "id", {"'5'", "5", "x'35'", "5.5"}, {"5", "5", "5", "5.5"}},
        IdStorageCase{"UntypedReal",
                      "id",
                      {"1000000.0", "2.5", "1000000", "0.000015", "100000.0"},
                      {"1e+06", "2.5", "1000000", "1.5e-05", "100000"}},
        IdStorageCase{"Infinities", "id", {"9e999", "-9e999", "'Inf'"}, {"+Inf", "-Inf", "Inf"}},
        IdStorageCase{"RealAndItsText", "id", {"1000000.0", "'1e+06'", "'1000000.0'"}, {"1e+06", "1e+06", "1000000.0"}},
        IdStorageCase{"UntypedBlob", "id", {"x'616263'", "'abcd'", "x'61626364'", "x''"}, {"abc", "abcd", "abcd", ""}},
        IdStorageCase{"DeclaredInteger", "id INTEGER", {"42", "'abc'", "2.5"}, {"42", "abc", "2.5"}},
        IdStorageCase{"DeclaredReal", "id REAL", {"42", "2.5"}, {"42", "2.5"}},
        IdStorageCase{"DeclaredText", "id TEXT", {"42", "'abc'"}, {"42", "abc"}},
        IdStorageCase{"TextPrimaryKey", "id TEXT PRIMARY KEY", {"'5'", "'x'"}, {"5", "x"}},
        // Two ids that the column's collation calls equal are listed apart.
        IdStorageCase{"CaseBlindText", "id TEXT COLLATE NOCASE", {"'ABC'", "'abc'"}, {"ABC", "abc"}}),
    [](const auto& info) { return info.param.name; });

// A decision on a table whose id is its key finds the row through the key,
// never by reading the whole table.
struct LookupCase {
    std::string idColumn;
    std::string search;  // what the plan says for the lookup
    // Test names show the column, not its bytes.
    friend void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.idColumn; }
};

class IdLookup : public AppStore, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(IdLookup, IsAnIndexSearch) {
    // The store is not connected here. The plan depends on the schema and the condition, so an
    // empty table is enough.
    std::string file = makeDatabase("q.db", "CREATE TABLE Approval (" + GetParam().idColumn + ", query, approved)");
    testing::RawConnection connection(file);
    for (std::string statement : {"UPDATE Approval SET approved = 1 WHERE ", "DELETE FROM Approval WHERE "}) {
        // The condition is the application's own constant, so a change to it that stops SQLite
        // from using the key shows up here.
        auto plan = connection.rows("EXPLAIN QUERY PLAN " + statement + std::string(kListedIdCondition));
        std::string details;
        for (const auto& row : plan) details += *row.back() + "; ";
        // Both checks are needed. A condition with several parts can use the key for one part and
        // still scan the table for another, so finding the search alone would not rule out a full
        // read.
        EXPECT_NE(details.find(GetParam().search), std::string::npos) << details;
        EXPECT_EQ(details.find("SCAN"), std::string::npos) << details;
    }
}

// An INTEGER PRIMARY KEY is the rowid itself and needs no separate index. The other two keys get
// an index that SQLite creates and names automatically, which is why their plans mention
// sqlite_autoindex_Approval_1.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdLookup,
    ::testing::Values(LookupCase{"id INTEGER PRIMARY KEY", "USING INTEGER PRIMARY KEY (rowid=?)"},
                      LookupCase{"id PRIMARY KEY", "USING INDEX sqlite_autoindex_Approval_1 (id=?)"},
                      LookupCase{"id TEXT PRIMARY KEY", "USING INDEX sqlite_autoindex_Approval_1 (id=?)"}));

TEST_F(AppStore, ApproveAllApprovesEveryPendingRowAndNothingElse) {
    std::string file = connectTo("q.db", approvalTable("('a', 'x', 0), ('b', NULL, 0), ('c', 'y', 2),"
                                                       "('d', 'z', -1), ('e', 'w', NULL)"));
    // Works on the stored value alone: row b is approved although its missing query text keeps it
    // out of any listing, while 2, -1 and NULL are left as they are.
    store.approveAll();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(read(file, "SELECT id, approved FROM Approval ORDER BY rowid"),
              (Rows{{"a", "1"}, {"b", "1"}, {"c", "2"}, {"d", "-1"}, {"e", std::nullopt}}));

    // The approved row without a query text fails to read in its new list too.
    EXPECT_EQ(approved(), R"([{"id":"a","query":"x","approved":1},{"id":"c","query":"y","approved":2}])");
    EXPECT_EQ(log.messages(), Messages{R"(Scan Error: column index 1, name "query": NULL cannot be read as text)"});
}

// The operation goes by the table as it is at the time of the call, so row 4 is approved without
// ever having been listed. ApproveListed is the counterpart that leaves such rows alone.
TEST_F(AppStore, ApproveAllAlsoApprovesRowsAddedSinceTheLastListing) {
    std::string file = connectTo("q.db", approvalTable("('1', 'a', 0), ('2', 'b', 0), ('3', 'c', 0)"));
    ASSERT_EQ(nlohmann::json::parse(pending()).size(), 3u);
    testing::RawConnection(file).run("INSERT INTO Approval VALUES ('4', 'd', 0)");
    store.approveAll();
    EXPECT_EQ(read(file, "SELECT count(*) FROM Approval WHERE approved = 1"), (Rows{{"4"}}));
}

TEST_F(AppStore, ApproveAllWithNothingPendingChangesNothing) {
    std::string file = connectTo("q.db", approvalTable("('1', 'a', 2)"));
    store.approveAll();
    EXPECT_EQ(read(file, "SELECT approved FROM Approval"), (Rows{{"2"}}));
    EXPECT_TRUE(log.lines().empty());
    // A transaction left open would hold the write lock and block other writers to the file, even
    // though no row was changed.
    EXPECT_TRUE(writeLockIsFree(file)) << "no transaction is left open";
}

TEST_F(AppStore, ApproveListedApprovesOnlyTheListedRowsThatAreStillPending) {
    std::string file = connectTo("q.db", approvalTable("('1', 'a', 0), ('2', NULL, 0), ('3', 'c', 0), ('4', 'd', 0),"
                                                       "('5', 'e', 2)"));
    std::vector<std::string> ids;
    for (const auto& record : nlohmann::json::parse(pending())) ids.push_back(record["id"].get<std::string>());
    ASSERT_EQ(ids, (std::vector<std::string>{"1", "3", "4"})) << "the row without a query is not listed";

    // Since the listing: a new row, one listed row rejected, another approved
    // and set back to 5 by someone else.
    testing::RawConnection(file).run(
        "INSERT INTO Approval VALUES ('6', 'f', 0);"
        "DELETE FROM Approval WHERE id = '3';"
        "UPDATE Approval SET approved = 5 WHERE id = '4';");
    // Of the ids 1, 3 and 4, just 1 is still pending and becomes 1. Row 3 is gone and row 4 holds
    // 5, which must not be overwritten, so the log reports 2 of 3. Rows 2 and 6 are pending but
    // were not in the list, so they keep their 0.
    store.approveListed(ids);
    EXPECT_EQ(read(file, "SELECT id, approved FROM Approval ORDER BY rowid"),
              (Rows{{"1", "1"}, {"2", "0"}, {"4", "5"}, {"5", "2"}, {"6", "0"}}));
    EXPECT_EQ(log.messages(), (Messages{R"(Scan Error: column index 1, name "query": NULL cannot be read as text)",
                                        "ApproveListed: no pending row for 2 of 3 ids"}));
    EXPECT_TRUE(writeLockIsFree(file)) << "no transaction is left open";
}

TEST_F(AppStore, ApproveListedOfNoIdsChangesNothing) {
    std::string file = connectTo("q.db", approvalTable("('1', 'a', 0)"));
    // An empty list must not be taken to mean every row. It also logs nothing, so there is no
    // message about 0 of 0 ids.
    store.approveListed({});
    EXPECT_EQ(read(file, "SELECT approved FROM Approval"), (Rows{{"0"}}));
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace velmarin
