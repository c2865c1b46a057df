// What the find index costs: a scan of 10,000 generated syscfg.yml that only
// counts, beside the same scan building the index, on one thread and on every
// core; and a search of the index the scan built (200,000 settings).
#include <benchmark/benchmark.h>

#include "definitions/config_summary.h"
#include "scan/file_scan.h"
#include "scan_timing.h"
#include "syscfg_generator.h"

namespace {

constexpr int tree_files = 10000;

std::filesystem::path tree() { return velmora::bench::realistic_tree(tree_files); }

void scan_with(benchmark::State& state, velmora::ScanOptions options) {
    options.threads = velmora::bench::threads_argument(state.range(0));
    velmora::bench::time_scans(state, tree(), tree_files, options);
}

void scan_counting_only(benchmark::State& state) { scan_with(state, {}); }
void scan_building_the_index(benchmark::State& state) { scan_with(state, {.find_index = true}); }
// The summaries read but dropped: what reading them costs apart from keeping them.
void scan_reading_summaries_only(benchmark::State& state) {
    scan_with(state, {.read_file = [](std::string_view bytes) {
        const velmora::FileSettings read = velmora::summarize_config_bytes(bytes);
        velmora::FileSettings counts;
        counts.count = read.count;
        counts.value_count = read.value_count;
        counts.conditional_count = read.conditional_count;
        return counts;
    }});
}

void find_in_index(benchmark::State& state) {
    velmora::ScanOptions options;
    options.find_index = true;
    options.threads = velmora::bench::threads_argument(0);
    const auto result = velmora::scan_syscfg_files(tree(), velmora::Json::object(), options);
    const char* patterns[] = {"PKG4711_SETTING_3", "setting_1", "controls the 7", "nothing like this"};
    const char* pattern = patterns[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(result->index.find(pattern));
    state.SetLabel(std::string(pattern) + " in " + std::to_string(result->index.size()) + " settings");
}

}  // namespace

// The argument: threads, 0 for every core.
BENCHMARK(scan_counting_only)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(scan_reading_summaries_only)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(scan_building_the_index)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(find_in_index)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
