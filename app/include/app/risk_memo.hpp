#pragma once
// The analysis of each query text the listings of one kind show, made once
// and found again in the next listing. A queue lists mostly the same texts
// in the same order from one listing to the next (rows are added at its end
// and decided here and there), so the next listing finds each text among
// the last listing's texts (see PreviousTexts), where an analysis would
// cost far more; only a text the last listing did not show is analysed,
// read again once the listing is made (see AnalysisQueue).
//
// Not safe for use from several threads at once: one listing uses it at a
// time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "app/analysis_queue.hpp"
#include "app/listed_text.hpp"
#include "app/previous_texts.hpp"
#include "sqltext/analysis.hpp"

namespace velmarin {

class RiskMemo {
public:
    // Starts a listing: the texts added from now on are the ones it shows,
    // in its order.
    void beginListing();
    // The next row's text, as its listing knows it (every text added with
    // the same seed).
    void add(const ListedText& listed);
    // Ends a listing: answers the analysis of each text added, in order,
    // the last listing's where it showed the text, else made now from the
    // text readTexts reads for its row. readTexts(rows, textOf) calls
    // textOf(row, text, asListed) for each of rows (in order) it can read,
    // asListed telling whether the text is still the one the listing knows:
    // a row's other text is analysed for this listing but not remembered,
    // and a row not read at all has the analysis of an empty text. Its
    // texts are the ones the next listing looks among.
    using TextOfRow = std::function<void(std::size_t row, std::string_view text, bool asListed)>;
    using ReadTexts = std::function<void(const std::vector<std::size_t>& rows, const TextOfRow& textOf)>;
    std::vector<sqltext::Analysis> endListing(const ReadTexts& readTexts);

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
    // The length of a text analysed but not remembered: no text has it.
    static constexpr std::uint32_t kForgotten = 0xFFFFFFFF;

    std::vector<Remembered> previous_;  // the last listing's texts, in its order
    std::vector<Remembered> current_;   // the current listing's, so far
    PreviousTexts<Remembered> previousTexts_;
    // The texts the current listing analyses, so that a text it shows
    // again is not analysed again.
    PositionIndex<Remembered> madeNow_;
    std::vector<std::size_t> waiting_;      // the rows of current_ whose text the last listing did not show, in order
    std::string waitingTexts_;              // their texts, one after the other
    std::vector<std::size_t> waitingEnds_;  // where each ends in waitingTexts_
    std::size_t made_ = 0;
    AnalysisQueue queue_;
};

}  // namespace velmarin
