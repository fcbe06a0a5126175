// The decision log's checkpoints as App writes and checks them: one beside
// each export and one at close, kept in the state folder; verification of
// the log with every kept checkpoint, or with the one the user picks; and
// the verdicts, in Turkish, each naming the checkpoint's time.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app.hpp"
#include "app/interface_texts.hpp"
#include "app/log_checkpoints.hpp"
#include "decisions/chain.hpp"
#include "decisions/checkpoint.hpp"
#include "decisions/decision_log.hpp"
#include "sample_batches.hpp"
#include "support/app_fixture.hpp"
#include "tampering_cases.hpp"

namespace velmarin {
namespace {

using nlohmann::json;

class CheckpointFixture : public testing::DatabaseFixture {
protected:
    CheckpointFixture() {
        app.startup(dialogs);
        decisions::DecisionLog log(logPath);
        testing::writeSampleLog(log);
    }

    json verify() { return json::parse(*app.VerifyDecisionLog().text); }
    json verifyWith(const std::string& checkpoint) {
        dialogs.answerOpenFile({checkpoint, {}});
        return json::parse(*app.VerifyDecisionLogWithCheckpoint().text);
    }
    // Exports the whole log to export.csv; answers its checkpoint's path.
    std::string exportAll() {
        dialogs.answerSaveFile({dir.file("export.csv"), {}});
        app.ExportDecisions("{}", "csv");
        return dir.file("export.csv.checkpoint");
    }
    // Removes the sample log's last batch, entry and row, as anyone holding
    // the file can once its triggers are dropped: the chain stays whole.
    void removeLastBatch() {
        testing::tamperWith(logPath, {"LastBatchRemoved",
                                      [](testing::RawConnection& raw) {
                                          raw.run(
                                              "DELETE FROM decision_entry WHERE seq = 7; DELETE FROM "
                                              "decision_batch WHERE first_seq = 7");
                                      },
                                      decisions::Fault::None, 0});
    }
    std::vector<std::filesystem::path> kept() const { return LogCheckpoints(checkpointFolder, {}).kept(); }
    static decisions::Checkpoint checkpointIn(const std::string& file) {
        return readCheckpointFile(file).value().checkpoint;
    }

    const std::string logPath = dir.file("decisions.sqlite");
    const std::filesystem::path checkpointFolder = dir.path() / "checkpoints";
    testing::StandInDialogs dialogs;
    App app{dir.path() / "state", logPath, sqlite::kBusyTimeout, LogCheckpoints(checkpointFolder, {})};
};

TEST_F(CheckpointFixture, AnExportWritesOneBesideItAndKeepsItForVerification) {
    const std::string file = exportAll();
    const decisions::Checkpoint checkpoint = checkpointIn(file);
    EXPECT_EQ(checkpoint.entryCount, 7);
    EXPECT_EQ(checkpoint.applicationId, decisions::kApplicationId);
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_EQ(checkpointIn(kept().front()), checkpoint);

    const json answer = verify();
    EXPECT_EQ(answer["intact"], true);
    EXPECT_EQ(answer["checkpoints"], 1);
    EXPECT_EQ(answer["message"], "Günlük bütün: 7 karar; 1 kontrol noktası tutuyor (en yenisi: " +
                                     texts::utcTime(checkpoint.timeMs) + ")");
}

TEST_F(CheckpointFixture, ALastBatchRemovedAfterAnExportIsFoundShortened) {
    const decisions::Checkpoint checkpoint = checkpointIn(exportAll());
    removeLastBatch();
    const json answer = verify();
    EXPECT_EQ(answer["intact"], false);
    EXPECT_EQ(answer["message"],
              "Günlük kısaltılmış: kontrol noktası 7 karar diyor, günlükte 6 var (kontrol noktası: " +
                  texts::utcTime(checkpoint.timeMs) + ")");
}

TEST_F(CheckpointFixture, VerifiesWithTheCheckpointTheUserPicks) {
    const std::string file = exportAll();
    std::filesystem::remove_all(checkpointFolder);
    EXPECT_EQ(verify()["checkpoints"], 0);
    EXPECT_EQ(verifyWith(file)["checkpoints"], 1);
    ASSERT_EQ(dialogs.openFileDialogs().size(), 1u);
    EXPECT_EQ(dialogs.openFileDialogs()[0].title, texts::kPickCheckpointTitle);

    removeLastBatch();
    EXPECT_EQ(verify()["intact"], true) << "no kept checkpoint tells";
    EXPECT_EQ(verifyWith(file)["message"], texts::logShortened(7, 6, checkpointIn(file).timeMs));

    std::ofstream(dir.file("notes.checkpoint")) << "not a checkpoint\n";
    EXPECT_EQ(verifyWith(dir.file("notes.checkpoint")), (json{{"intact", false}, {"message", texts::kNotACheckpoint}}));
    EXPECT_EQ(verifyWith(""), (json{{"cancelled", true}}));
}

TEST_F(CheckpointFixture, ARewrittenLastEntryIsFoundAtItsSeq) {
    const std::string file = exportAll();
    testing::tamperWith(logPath, {"LastEntryRewritten",
                                  [](testing::RawConnection& raw) {
                                      decisions::Sha256 sha;
                                      raw.run("UPDATE decision_entry SET query = 'SELECT 2', query_sha256 = X'" +
                                              sha.hexOf("SELECT 2") + "' WHERE seq = 7");
                                      testing::rehash(raw, 7);
                                  },
                                  decisions::Fault::None, 0});
    EXPECT_EQ(verify()["message"], texts::logRewritten(7, checkpointIn(file).timeMs));
}

TEST_F(CheckpointFixture, ClosingKeepsOneWhenTheLogChangedAndTheNewestHundred) {
    shell::Context& context = dialogs;
    // A log this run never opened is left alone.
    app.shutdown(context);
    EXPECT_TRUE(kept().empty());
    verify();
    app.shutdown(context);
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_EQ(checkpointIn(kept().front()).entryCount, 7);
    // Nothing changed since: no second one.
    app.shutdown(context);
    EXPECT_EQ(kept().size(), 1u);

    // Older ones, by their names' times, up to the most kept.
    for (std::size_t i = 0; i < LogCheckpoints::kKept; ++i)
        std::filesystem::copy_file(kept().back(),
                                   checkpointFolder / ("00000000000" + std::to_string(1000 + i) + "-7.checkpoint"));
    ASSERT_EQ(kept().size(), LogCheckpoints::kKept + 1);
    {
        decisions::DecisionLog log(logPath);
        log.append(testing::headerOf(decisions::Action::Approve), testing::numberedRows(30, 1));
    }
    app.shutdown(context);
    const std::vector<std::filesystem::path> files = kept();
    ASSERT_EQ(files.size(), LogCheckpoints::kKept);
    EXPECT_EQ(checkpointIn(files.front()).entryCount, 8);
    // 102 were there: the two oldest went.
    EXPECT_EQ(files.back().filename(), "000000000001002-7.checkpoint");
}

TEST_F(CheckpointFixture, CountsTheDecisionsOfUnknownOutcomeApart) {
    {
        decisions::DecisionLog log(logPath);
        const std::vector<std::string> open = log.batchesWithoutOutcome();
        log.recordOutcome(open.at(1), decisions::Outcome::Unknown);  // the second batch: entries 3 to 6
    }
    EXPECT_EQ(verify()["message"], "Günlük bütün: 7 karar (4 belirsiz)");
}

TEST_F(CheckpointFixture, ADamagedFileIsReportedAsSuch) {
    verify();  // the log open
    testing::RawConnection(logPath).run("PRAGMA wal_checkpoint(TRUNCATE)");
    {
        std::fstream out(logPath, std::ios::in | std::ios::out | std::ios::binary);
        out.seekp(16384);
        out << std::string(16384, '\x5A');
    }
    const std::string message = verify()["message"];
    EXPECT_EQ(message.rfind("Günlük bozuk: dosya hasarlı (", 0), 0u) << message;
}

}  // namespace
}  // namespace velmarin
