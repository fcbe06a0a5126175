#pragma once
// The analysis of each query text the listings of one kind show, made once
// and found again in the next listing. A queue lists mostly the same texts
// in the same order from one listing to the next (rows are added at its end
// and decided here and there), so the next listing finds each text among
// the last listing's texts (see PreviousTexts), where an analysis would
// cost far more; only a text the last listing did not show is analysed,
// from a copy kept until the listing ends (see AnalysisQueue).
//
// Not safe for use from several threads at once: one listing uses it at a
// time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "review/risk/analysis_queue.hpp"
#include "review/rows/listed_text.hpp"
#include "review/rows/previous_texts.hpp"
#include "sqltext/analysis.hpp"

namespace velmarin {

class RiskMemo {
public:
    // Starts a listing: the texts added from now on are the ones it shows,
    // in its order.
    void beginListing();
    // The next row's text, known as its listing knows it (every text added
    // with the same seed); a text the last listing did not show is copied
    // until the listing ends.
    void add(std::string_view text, const ListedText& listed);
    // Ends a listing: answers the analysis of each text added, in order,
    // the last listing's where it showed the text, else made now. Its texts
    // are the ones the next listing looks among.
    std::vector<sqltext::Analysis> endListing();

    // How many texts are kept, and how many analyses were made in all.
    std::size_t size() const { return previous_.size() + current_.size(); }
    std::size_t analysesMade() const { return made_; }

private:
    // A text is known as listed. A text of the current listing that waits for its analysis has no
    // level yet.
    struct Remembered {
        std::uint64_t hash = 0;
        std::uint32_t length = 0;
        std::uint16_t findings = 0;
        std::uint8_t level = 0;
    };
    static constexpr std::uint8_t kWaiting = 0xFF;

    static sqltext::Analysis analysisOf(const Remembered& remembered);
    void forgetWaiting();
    // A copy of text in blocks_.
    std::string_view keep(std::string_view text);

    std::vector<Remembered> previous_;  // the last listing's texts, in its order
    std::vector<Remembered> current_;   // the current listing's, so far
    PreviousTexts<Remembered> previousTexts_;
    // The texts the current listing analyses, so that a text it shows
    // again is not analysed again.
    PositionIndex<Remembered> madeNow_;
    std::vector<std::size_t> waiting_;  // the rows of current_ whose text the last listing did not show, in order
    std::vector<std::string_view> waitingTexts_;  // their texts, in blocks_
    // The copies of the waiting texts, in blocks that are filled but never
    // grown, so that each text is copied once and stays where it is.
    std::vector<std::string> blocks_;
    std::size_t made_ = 0;
    AnalysisQueue queue_;
};

}  // namespace velmarin
