#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <thread>

#include "scan/file_scan.h"

namespace velmora::bench {

// A benchmark argument for threads: 0 means every core.
inline unsigned threads_argument(std::int64_t argument) {
    return argument == 0 ? std::max(1u, std::thread::hardware_concurrency()) : static_cast<unsigned>(argument);
}

// Times the scan of `root`, which holds `files` files, reading each with
// `read` on `threads` threads.
inline void time_scans(benchmark::State& state, const std::filesystem::path& root, int files,
                       const ScanOptions& options) {
    const unsigned threads = options.threads;
    for (auto _ : state) {
        auto result = scan_syscfg_files(root, Json::object(), options);
        if (!result || result->total != static_cast<std::size_t>(files)) state.SkipWithError("scan failed");
        benchmark::DoNotOptimize(result);
        // What the scan made is freed outside the timing: the scan is over
        // once its result is ready (the window keeps it until the next scan).
        state.PauseTiming();
        result = Failure{};
        state.ResumeTiming();
    }
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(files) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["threads"] = threads;
}

}  // namespace velmora::bench
