#pragma once
// Query texts waiting for their analysis, gathered while a listing reads
// its rows and analysed on two threads. A file's first listing brings
// every text new, and analysing them is then most of the listing's cost;
// with a second thread analysing the texts gathered so far while the rows
// are still being read, the listing is not held up by the analysis alone.
//
// The texts are copied a chunk at a time into one buffer each, since the
// rows they come from are gone by the time they are analysed; a chunk keeps
// only its results once analysed. The second thread starts only once a
// whole chunk is waiting: a listing that brings a few new texts analyses
// them on its own thread, at the end. When the second thread falls behind,
// the listing's thread analyses chunks too.
//
// Used by one thread, the listing's; the second thread is its own.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sqltext/analysis.hpp"

namespace velmarin {

class AnalysisQueue {
public:
    AnalysisQueue() = default;
    ~AnalysisQueue();
    AnalysisQueue(const AnalysisQueue&) = delete;
    AnalysisQueue& operator=(const AnalysisQueue&) = delete;

    // Adds text; answers its ticket, its place among the texts added.
    std::size_t add(std::string_view text);
    // Analyses the texts not yet analysed, on this thread and the second
    // one, and answers every text's analysis in the order of their tickets.
    // The queue is then empty again.
    std::vector<sqltext::Analysis> finish();
    // Drops the texts not yet analysed, as for a listing that failed
    // half-way; the queue is then empty again.
    void abandon();

private:
    struct Chunk {
        std::string bytes;              // the texts, one after another
        std::vector<std::size_t> ends;  // where each text ends in bytes
        std::vector<sqltext::Analysis> results;
    };

    // Hands the chunk being filled to whichever thread takes it first; a
    // full one wakes (or starts) the second thread.
    void seal();
    // The oldest sealed chunk not yet taken, when more than count are
    // waiting; else null.
    Chunk* takeIfMoreWaitThan(std::size_t count);
    // Analyses sealed chunks until none is left; answers at once when none
    // is waiting and the queue is not finishing.
    void analyseSealed(sqltext::Analyser& analyser);
    // The second thread: analyses chunks as they are sealed until finish.
    void analyseUntilFinished();
    static void analyse(Chunk& chunk, sqltext::Analyser& analyser);
    // Empties the queue once the second thread has ended.
    void reset();

    std::vector<std::unique_ptr<Chunk>> chunks_;  // sealed, in order; owned by the listing's thread
    std::unique_ptr<Chunk> filling_;
    std::size_t added_ = 0;
    std::thread second_;

    // What the two threads share: the sealed chunks not yet taken, and
    // whether the listing is finishing.
    std::mutex mutex_;
    std::condition_variable sealed_;
    std::vector<Chunk*> waiting_;  // guarded by mutex_
    std::size_t taken_ = 0;        // guarded by mutex_: how many of waiting_ were taken
    bool finishing_ = false;       // guarded by mutex_
    sqltext::Analyser analyser_;   // the listing thread's
};

}  // namespace velmarin
