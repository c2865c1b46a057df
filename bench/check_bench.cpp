// The check of a generated tree of 30,000 syscfg.yml files beside the scan of
// the same tree with the find index (what the window does before a check), both
// on every core: the check reads every block and restriction of each file.
#include <benchmark/benchmark.h>

#include <optional>

#include "check/definition_check.h"
#include "definitions/config_definitions.h"
#include "model/build_model.h"
#include "scan/path_order.h"
#include "scan/syscfg_search.h"
#include "scan_timing.h"
#include "syscfg_generator.h"

namespace {

constexpr int tree_files = 30000;

std::filesystem::path tree() { return velmora::bench::realistic_tree(tree_files); }

void scan_with_index(benchmark::State& state) {
    velmora::ScanOptions options;
    options.find_index = true;
    options.threads = velmora::bench::threads_argument(0);
    velmora::bench::time_scans(state, tree(), tree_files, options);
}

// The settings of a build of every hundredth file marked required (300
// files), each with five settings marked and one of them given a value.
struct BuildSettings {
    velmora::Json file_status = velmora::Json::object();
    velmora::Json configurations = velmora::Json::object();
};

BuildSettings every_hundredth_file(const std::filesystem::path& root) {
    BuildSettings settings;
    auto found = velmora::find_syscfg_files(root);
    if (!found) return settings;
    velmora::sort_paths(*found);
    for (std::size_t index = 0; index < found->size(); index += 100) {
        const std::string rel_path = (*found)[index].string();
        settings.file_status[rel_path] = "必须";
        const std::string prefix = "PKG" + (*found)[index].parent_path().filename().string().substr(6) + "_";
        for (int setting : {0, 2, 3, 7, 8})
            settings.configurations[rel_path][prefix + "SETTING_" + std::to_string(setting)]["required"] = true;
        settings.configurations[rel_path][prefix + "SETTING_0"]["value"] = "7";
    }
    return settings;
}

// Argument: 1 to judge a build of every hundredth file marked required; the
// build's model is made in each run, as `check --settings` makes it.
void check(benchmark::State& state) {
    const auto root = tree();
    const BuildSettings settings = state.range(0) != 0 ? every_hundredth_file(root) : BuildSettings{};
    const unsigned threads = velmora::bench::threads_argument(0);
    std::size_t problems = 0;
    for (auto _ : state) {
        std::optional<velmora::ChosenBuild> build;
        if (state.range(0) != 0) {
            auto modelled = velmora::model_chosen_build(root, settings.file_status, settings.configurations, threads);
            if (!modelled) return state.SkipWithError("model failed");
            build.emplace(std::move(*modelled));
        }
        auto found = velmora::check_definitions(root, build ? &*build : nullptr, threads);
        if (!found) return state.SkipWithError("check failed");
        problems = found->size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["problems"] = static_cast<double>(problems);
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(tree_files) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

// The model of the build of 300 files: read, conditions settled, every
// setting's effective value and history.
void model(benchmark::State& state) {
    const auto root = tree();
    const BuildSettings settings = every_hundredth_file(root);
    std::size_t settings_count = 0;
    for (auto _ : state) {
        auto modelled = velmora::model_chosen_build(root, settings.file_status, settings.configurations,
                                                    velmora::bench::threads_argument(0));
        if (!modelled) return state.SkipWithError("model failed");
        settings_count = modelled->model.settings().size();
        benchmark::DoNotOptimize(modelled);
    }
    state.counters["settings"] = static_cast<double>(settings_count);
}

}  // namespace

BENCHMARK(model)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(scan_with_index)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(check)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
