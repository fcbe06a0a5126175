// The analysis and the shape of one query text of about a hundred bytes,
// reusing one analyser or shaper as a listing does, for texts of each kind a
// queue holds.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "sqltext/analysis.hpp"
#include "sqltext/shape.hpp"

namespace {

const std::vector<std::string>& texts() {
    static const std::vector<std::string> all = {
        "SELECT id, name, email FROM customers WHERE created_at > '2026-01-01' AND status = 'active' LIMIT 50",
        "UPDATE orders SET status = 'shipped', shipped_at = CURRENT_TIMESTAMP WHERE id = 48213 AND status = 'paid'",
        "DELETE FROM sessions WHERE expires_at < strftime('%s', 'now') -- nightly clean-up of expired sessions",
        "INSERT INTO audit_log VALUES (1, 'login', 'şehir: İzmir', X'0A0B', 3.25e2); SELECT * FROM audit_log",
    };
    return all;
}

// range(0): which text.
void AnalyseText(benchmark::State& state) {
    const std::string& text = texts()[static_cast<std::size_t>(state.range(0))];
    velmarin::sqltext::Analyser analyser;
    for (auto _ : state) {
        velmarin::sqltext::Analysis analysis = analyser.analyse(text);
        benchmark::DoNotOptimize(analysis);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}

// range(0): which text.
void ShapeOfText(benchmark::State& state) {
    const std::string& text = texts()[static_cast<std::size_t>(state.range(0))];
    velmarin::sqltext::Shaper shaper;
    for (auto _ : state) {
        const velmarin::sqltext::Shape& shape = shaper.shapeOf(text);
        benchmark::DoNotOptimize(shape.id);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetLabel(std::to_string(text.size()) + " bytes");
}

BENCHMARK(AnalyseText)->DenseRange(0, 3)->Unit(benchmark::kNanosecond);
BENCHMARK(ShapeOfText)->DenseRange(0, 3)->Unit(benchmark::kNanosecond);

}  // namespace
