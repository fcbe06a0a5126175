// The search box's matching over a million query texts of about a hundred
// bytes each, held in memory: what one search costs beyond reading the
// rows. Each search word is a case of its own: found in every text early,
// in one text only (the last), in none, starting with I (whose Turkish forms
// make three bytes to try) and written with Turkish letters.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sqltext/text_search.hpp"

namespace {

constexpr std::size_t kTexts = 1'000'000;

// The texts laid end to end in one buffer, as views into it.
class Texts {
public:
    Texts() {
        const std::vector<std::string> templates = {
            "UPDATE orders SET status = 'shipped', shipped_at = CURRENT_TIMESTAMP WHERE id = ",
            "SELECT id, name, email FROM customers WHERE city = 'İzmir' AND created_at > '2026-01-0",
            "DELETE FROM sessions WHERE expires_at < strftime('%s', 'now') -- nightly clean-up, run ",
            "INSERT INTO audit_log (kind, note) VALUES ('login', 'şube: Çankaya, giriş başarılı') -- ",
        };
        std::vector<std::size_t> ends;
        for (std::size_t i = 0; i < kTexts; ++i) {
            buffer_ += templates[i % templates.size()];
            buffer_ += std::to_string(i);
            if (i + 1 == kTexts) buffer_ += " -- Kargoda bekleyen son sipariş";
            ends.push_back(buffer_.size());
        }
        std::size_t start = 0;
        for (std::size_t end : ends) {
            views_.emplace_back(buffer_.data() + start, end - start);
            start = end;
        }
    }

    const std::vector<std::string_view>& views() const { return views_; }
    std::size_t bytes() const { return buffer_.size(); }

private:
    std::string buffer_;
    std::vector<std::string_view> views_;
};

const Texts& texts() {
    static const Texts all;
    return all;
}

const char* const kWords[] = {
    "update orders",          // a quarter of the texts, at their start
    "KARGODA BEKLEYEN",       // the last text only
    "invoice",                // none
    "izmir' and created_at",  // a quarter, starting with I
    "ŞUBE: çankaya",          // a quarter, Turkish letters
};

// range(0): which words.
void SearchMillionTexts(benchmark::State& state) {
    const Texts& all = texts();
    const velmarin::sqltext::SearchWords words(kWords[state.range(0)]);
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (std::string_view text : all.views())
            if (words.foundIn(text)) ++found;
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(all.bytes()));
    state.counters["found"] = static_cast<double>(found);
    state.SetLabel(kWords[state.range(0)]);
}

BENCHMARK(SearchMillionTexts)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

}  // namespace
