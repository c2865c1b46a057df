// Header generation from 500, 1,000 and 5,000 required files of 20 settings
// each, every setting marked and every other one overridden: the collection
// (each file read afresh) and the rendering of the collected settings. The
// time per file shows that generation is linear in the files.
#include <benchmark/benchmark.h>

#include <string>

#include "header/header_collection.h"
#include "syscfg_generator.h"

namespace {

constexpr int settings_per_file = 20;

struct Project {
    std::filesystem::path root;
    velmora::Json file_status = velmora::Json::object();
    velmora::Json configurations = velmora::Json::object();
};

// The generator's tree layout, with every file marked required.
Project make_project(int required_files) {
    Project project;
    project.root = velmora::bench::realistic_tree(required_files);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(project.root)) {
        if (entry.path().filename() != "syscfg.yml") continue;
        const std::string rel_path = std::filesystem::relative(entry.path(), project.root).string();
        const std::string package = entry.path().parent_path().filename().string().substr(std::string("module").size());
        project.file_status[rel_path] = "必须";
        velmora::Json& overrides = project.configurations[rel_path];
        for (int i = 0; i < settings_per_file; ++i) {
            velmora::Json record = {{"required", true}};
            if (i % 2 == 0) record["value"] = std::to_string(i);
            overrides["PKG" + package + "_SETTING_" + std::to_string(i)] = record;
        }
    }
    return project;
}

void BM_CollectHeaderEntries(benchmark::State& state) {
    const int required_files = static_cast<int>(state.range(0));
    const Project project = make_project(required_files);
    for (auto _ : state) {
        auto collection = velmora::collect_header_entries(project.file_status, project.configurations, project.root);
        if (collection.entries.size() != static_cast<std::size_t>(required_files * settings_per_file)) state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(collection);
    }
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(required_files) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CollectHeaderEntries)->Arg(500)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Second argument: 0 for the classic form, 1 for the firmware form.
void BM_CollectAndRender(benchmark::State& state) {
    const int required_files = static_cast<int>(state.range(0));
    const auto form = state.range(1) == 0 ? velmora::HeaderForm::classic : velmora::HeaderForm::firmware;
    const Project project = make_project(required_files);
    for (auto _ : state) {
        auto collection =
            velmora::collect_header_entries(project.file_status, project.configurations, project.root, form);
        std::string text = velmora::generate_header_content(collection.entries, form);
        benchmark::DoNotOptimize(text);
    }
    state.counters["files/s"] = benchmark::Counter(static_cast<double>(required_files) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CollectAndRender)->ArgsProduct({{500, 1000, 5000}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
