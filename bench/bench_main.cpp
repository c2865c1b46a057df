// The main of every Google Benchmark here: the allocator is set up as the
// programs set it up, so that the figures are the programs' own.
#include <benchmark/benchmark.h>

#include "common/platform.h"

int main(int argc, char** argv) {
    velmora::prepare_allocator();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
