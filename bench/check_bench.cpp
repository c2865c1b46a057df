// The check of a generated tree of 30,000 syscfg.yml files beside the scan of
// the same tree with the find index (what the window does before a check), both
// on every core: the check reads every block and restriction of each file.
#include <benchmark/benchmark.h>

#include "definitions/config_definitions.h"
#include "definitions/definition_check.h"
#include "scan_timing.h"
#include "syscfg_generator.h"

namespace {

constexpr int tree_files = 30000;

std::filesystem::path tree() { return velmora::bench::realistic_tree(tree_files); }

void scan_with_index(benchmark::State& state) {
    velmora::bench::time_scans(state, tree(), tree_files, velmora::summarize_syscfg_file,
                               velmora::bench::threads_argument(0));
}

// Argument: 1 to judge a build of every hundredth file marked required, each
// with five settings marked.
void check(benchmark::State& state) {
    const auto root = tree();
    velmora::Json file_status = velmora::Json::object(), configurations = velmora::Json::object();
    if (state.range(0) != 0) {
        auto found = velmora::find_syscfg_files(root);
        if (!found) return state.SkipWithError("search failed");
        for (std::size_t index = 0; index < found->size(); index += 100) {
            const std::string rel_path = (*found)[index].string();
            file_status[rel_path] = "必须";
            const std::string prefix = "PKG" + (*found)[index].parent_path().filename().string().substr(6) + "_";
            for (int setting : {0, 2, 3, 7, 8})
                configurations[rel_path][prefix + "SETTING_" + std::to_string(setting)]["required"] = true;
        }
    }
    const velmora::BuildChoices build{file_status, configurations};
    std::size_t problems = 0;
    for (auto _ : state) {
        auto found = velmora::check_definitions(root, state.range(0) != 0 ? &build : nullptr,
                                                velmora::bench::threads_argument(0));
        if (!found) return state.SkipWithError("check failed");
        problems = found->size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["problems"] = static_cast<double>(problems);
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(tree_files) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(scan_with_index)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(check)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
