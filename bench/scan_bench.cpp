// The core scan (search, sort, count) on generated trees of 1,000 and 10,000
// syscfg.yml files, on one thread and on every core, counting only (as
// velmora-syscfg scan does) or with the find index (as the GUI does); beside
// it the floor: libyaml's bare event loop over the same files on one thread.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "common/file_reading.h"
#include "definitions/config_definitions.h"
#include "definitions/config_summary.h"
#include "libyaml_floor.h"
#include "scan/file_scan.h"
#include "scan/path_order.h"
#include "scan/syscfg_search.h"
#include "scan_timing.h"
#include "syscfg_generator.h"

namespace {

std::filesystem::path tree_of(int files) { return velmora::bench::realistic_tree(files); }

// Second argument: threads, 0 for every core; third: 1 to build the find index.
void scan(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    velmora::ScanOptions options;
    options.find_index = state.range(2) != 0;
    options.threads = velmora::bench::threads_argument(state.range(1));
    velmora::bench::time_scans(state, tree_of(files), files, options);
}

// The same scan with the full reader (the one every other job reads a file
// with) in place of the event counter and summarizer: what keeping one
// reader would cost (about half as much time again).
void scan_full_reader(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    velmora::ScanOptions options;
    options.find_index = state.range(2) != 0;
    options.threads = velmora::bench::threads_argument(state.range(1));
    options.read_file = options.find_index ? velmora::ReadSettings(velmora::summarize_with_full_reader)
                                           : velmora::ReadSettings([](std::string_view bytes) {
                                                 const velmora::FileSettings read =
                                                     velmora::summarize_with_full_reader(bytes);
                                                 velmora::FileSettings counts;
                                                 counts.count = read.count;
                                                 counts.value_count = read.value_count;
                                                 counts.conditional_count = read.conditional_count;
                                                 return counts;
                                             });
    velmora::bench::time_scans(state, tree_of(files), files, options);
}

// The floor: every syscfg.yml of the tree read from disk and parsed by bare
// libyaml on one thread. The paths are listed once, before timing.
void libyaml_floor(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree_of(files)))
        if (entry.path().filename() == "syscfg.yml") paths.push_back(entry.path());
    for (auto _ : state) {
        for (const auto& path : paths) {
            const auto bytes = velmora::read_file_bytes(path);
            if (!bytes) std::abort();
            velmora::bench::parse_events_only(*bytes);
        }
    }
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(files) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

// The search alone: listing every directory of the tree and sorting the
// paths; second argument: threads, 0 for every core.
void search_only(benchmark::State& state) {
    const auto root = tree_of(static_cast<int>(state.range(0)));
    const unsigned threads = velmora::bench::threads_argument(state.range(1));
    for (auto _ : state) {
        auto found = velmora::find_syscfg_files(root, {.threads = threads});
        if (!found) state.SkipWithError("search failed");
        velmora::sort_paths(*found);
        benchmark::DoNotOptimize(found);
    }
}

}  // namespace

BENCHMARK(search_only)->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(libyaml_floor)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(scan)->Args({1000, 1, 0})->Args({1000, 0, 0})->Args({10000, 1, 0})->Args({10000, 0, 0})
    ->Args({10000, 1, 1})->Args({10000, 0, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(scan_full_reader)->Args({10000, 1, 0})->Args({10000, 0, 0})->Args({10000, 1, 1})->Args({10000, 0, 1})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
