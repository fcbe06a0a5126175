// The keywords a shape writes in upper case: every keyword SQLite knows, in
// any letter case, the other databases' ones, and names that are none.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <string>

#include "sqltext/sql_words.hpp"

namespace velmarin {
namespace {

using sqltext::SqlWord;

TEST(SqlWords, EveryKeywordOfSqliteIsOneInAnyCase) {
    const int count = sqlite3_keyword_count();
    ASSERT_GT(count, 100);
    for (int i = 0; i < count; ++i) {
        const char* name = nullptr;
        int length = 0;
        ASSERT_EQ(sqlite3_keyword_name(i, &name, &length), SQLITE_OK);
        std::string upper(name, static_cast<std::size_t>(length));
        std::string lower;
        std::string mixed;
        for (char c : upper) {
            lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
            mixed.push_back(mixed.size() % 2 == 0 ? c : lower.back());
        }
        EXPECT_TRUE(sqltext::isKeyword(sqltext::sqlWordOf(upper))) << upper;
        EXPECT_TRUE(sqltext::isKeyword(sqltext::sqlWordOf(lower))) << lower;
        EXPECT_TRUE(sqltext::isKeyword(sqltext::sqlWordOf(mixed))) << mixed;
    }
}

TEST(SqlWords, OtherDatabasesKeywordsAreKeywords) {
    for (const char* word : {"truncate", "MERGE", "Upsert", "grant", "revoke", "schema", "start", "TRUE", "false"})
        EXPECT_TRUE(sqltext::isKeyword(sqltext::sqlWordOf(word))) << word;
}

TEST(SqlWords, NamesAreNoKeywords) {
    for (const char* word : {"orders", "id", "count", "strftime", "load_extension", "status", "i", "ın", "selects",
                             "current_timestamps", "a_very_long_name_of_a_column", ""})
        EXPECT_EQ(sqltext::sqlWordOf(word), SqlWord::Name) << word;
    // A keyword only in a letter case other than ASCII's is a name.
    EXPECT_EQ(sqltext::sqlWordOf("İN"), SqlWord::Name);
}

TEST(SqlWords, TellsTheKeywordsThatShapeTheWriting) {
    EXPECT_EQ(sqltext::sqlWordOf("in"), SqlWord::In);
    EXPECT_EQ(sqltext::sqlWordOf("Where"), SqlWord::BeforeValue);
    EXPECT_EQ(sqltext::sqlWordOf("INTO"), SqlWord::BeforeTable);
    EXPECT_EQ(sqltext::sqlWordOf("from"), SqlWord::Keyword);
}

}  // namespace
}  // namespace velmarin
