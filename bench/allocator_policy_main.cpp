// The entry of the process-side benchmarks: the program's own allocator
// policy (see desktop/allocator_tuning.hpp) before any loop runs, so that what
// they measure of memory and page faults is what the program meets.

#include <benchmark/benchmark.h>

#include "desktop/allocator_tuning.hpp"

int main(int argc, char** argv) {
    velmarin::keepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
