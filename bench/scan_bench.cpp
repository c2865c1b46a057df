// The core scan (search, sort, count) on generated trees of 1,000 and 10,000
// syscfg.yml files, on one thread and on every core.
#include <benchmark/benchmark.h>

#include <thread>

#include "editor/config_definitions.h"
#include "scan/file_scan.h"
#include "syscfg_generator.h"

namespace {

std::filesystem::path tree_of(int files) {
    const auto root = std::filesystem::temp_directory_path() / ("velmora-bench-tree-" + std::to_string(files));
    velmora::bench::write_realistic_tree(root, files);
    return root;
}

void scan(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const unsigned threads = state.range(1) == 0 ? std::max(1u, std::thread::hardware_concurrency())
                                                 : static_cast<unsigned>(state.range(1));
    const auto root = tree_of(files);
    velmora::ScanOptions options;
    options.threads = threads;
    for (auto _ : state) {
        auto result = velmora::scan_config_files(root, velmora::Json::object(), velmora::count_config_file, options);
        if (!result || result->total != static_cast<std::size_t>(files)) state.SkipWithError("scan failed");
        benchmark::DoNotOptimize(result);
    }
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(files) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["threads"] = threads;
}

}  // namespace

// Second argument: threads, 0 for every core.
BENCHMARK(scan)->Args({1000, 1})->Args({1000, 0})->Args({10000, 1})->Args({10000, 0})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
