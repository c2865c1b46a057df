// Marking a target on the generated tree of 30,000 syscfg.yml files, as
// `mark-target` does it: the package graph with its build's model, round after
// round, then the marks in a settings file's statuses; and the listing of the
// tree's targets, apps and boards that a chooser shows.
#include <benchmark/benchmark.h>

#include <string>

#include "common/ordered_parallel.h"
#include "model/build_marks.h"
#include "model/package_graph.h"
#include "model/package_tree.h"
#include "syscfg_generator.h"

namespace {

constexpr int tree_files = 30000;

std::filesystem::path tree() { return velmora::bench::realistic_tree(tree_files); }

// Argument: the target's number. Target 3's app requires an API no package
// provides, so its build also reads every pkg.yml of the tree for providers.
void mark_target(benchmark::State& state) {
    const auto root = tree();
    const std::string target = "targets/t" + std::to_string(state.range(0));
    std::size_t packages = 0;
    std::size_t rounds = 0;
    for (auto _ : state) {
        auto graph = velmora::target_package_graph(root, target, {nullptr, velmora::every_core()});
        if (!graph) {
            state.SkipWithError(graph.error().c_str());
            return;
        }
        velmora::Json file_status = velmora::Json::object();
        benchmark::DoNotOptimize(velmora::mark_build_files(file_status, graph->syscfg_files));
        packages = graph->packages.size();
        rounds = graph->rounds;
    }
    state.counters["packages"] = static_cast<double>(packages);
    state.counters["rounds"] = static_cast<double>(rounds);
}
BENCHMARK(mark_target)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void list_build_choices(benchmark::State& state) {
    const auto root = tree();
    std::size_t targets = 0;
    for (auto _ : state) {
        auto choices = velmora::list_build_choices(root, velmora::every_core());
        if (!choices) {
            state.SkipWithError(choices.error().c_str());
            return;
        }
        targets = choices->targets.size();
    }
    state.counters["targets"] = static_cast<double>(targets);
}
BENCHMARK(list_build_choices)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
