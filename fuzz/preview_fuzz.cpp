// The preview of any text against a small target: no crash, the target's
// file unchanged to the byte, each statement ended within its time limit,
// and the copy left as the target has it, so that one copy serves every
// input and the next preview sees the target's rows as they are.

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "preview/target_preview.hpp"

namespace {

using velmarin::fuzz::require;
namespace preview = velmarin::preview;

constexpr std::chrono::milliseconds kStatementTime{100};
// What a statement may take past its limit: the look at the clock comes
// every thousand steps, and the sanitizers slow each down.
constexpr std::chrono::milliseconds kLateness{400};

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A target like the tests': a parent, a child that cascades, a trigger that
// writes, a table without rowid; in a folder of its own, made once.
struct Target {
    Target() {
        char pattern[] = "/tmp/velmarin-preview-fuzz-XXXXXX";
        const char* folder = mkdtemp(pattern);
        require(folder != nullptr, "a folder for the target can be made");
        path = std::string(folder) + "/target.db";
        sqlite3* db = nullptr;
        require(sqlite3_open(path.c_str(), &db) == SQLITE_OK, "the target can be made");
        const int rc = sqlite3_exec(db, R"sql(
            CREATE TABLE parent(id INTEGER PRIMARY KEY, name TEXT);
            CREATE TABLE child(id INTEGER PRIMARY KEY, parent_id REFERENCES parent(id) ON DELETE CASCADE);
            CREATE TABLE audit(what TEXT);
            CREATE TRIGGER parent_deleted AFTER DELETE ON parent BEGIN INSERT INTO audit VALUES (old.name); END;
            CREATE TABLE settings(key TEXT PRIMARY KEY, value) WITHOUT ROWID;
            WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50)
                INSERT INTO parent SELECT i, 'p' || i FROM n;
            INSERT INTO child SELECT id, id FROM parent WHERE id <= 20;
            INSERT INTO settings VALUES ('a', 1), ('b', 2);
        )sql",
                                    nullptr, nullptr, nullptr);
        sqlite3_close(db);
        require(rc == SQLITE_OK, "the target's tables can be made");
        content = contentOf(path);
        preview::Limits limits;
        limits.statementTime = kStatementTime;
        previewer = new preview::TargetPreview(path, limits);
    }
    std::string path;
    std::string content;
    preview::TargetPreview* previewer = nullptr;
};

std::int64_t parentRows(preview::TargetPreview& previewer) {
    const preview::Effect effect = previewer.preview("SELECT * FROM parent");
    if (effect.statements.size() != 1 || !effect.statements[0].rows) return -1;
    return effect.statements[0].rows->count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Target* const target = new Target;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto start = std::chrono::steady_clock::now();
    const preview::Effect effect = target->previewer->preview(text);
    const auto took = std::chrono::steady_clock::now() - start;

    require(!effect.unavailable, "a preview of a small target is always made");
    require(took < (kStatementTime + kLateness) * static_cast<long>(effect.statements.size() + 1),
            "each statement ends within its time limit");
    require(contentOf(target->path) == target->content, "the target's file is unchanged");
    require(access((target->path + "-journal").c_str(), F_OK) != 0, "no journal is made beside the target");
    require(parentRows(*target->previewer) == 50, "the next preview sees the target's rows as they are");
    require(target->previewer->copiesMade() == 1, "one copy serves every preview of an unchanged target");
    return 0;
}
