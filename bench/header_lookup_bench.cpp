// The core steps of loading a header: reading and parsing a header of 5,000
// settings, and the description lookup over a tree of 10,000 syscfg.yml files
// (each defining 20 settings), then the rows the table is filled from.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "common/ordered_parallel.h"
#include "scan/description_lookup.h"
#include "header/header_file.h"
#include "header/header_rows.h"
#include "header/header_text.h"
#include "syscfg_generator.h"

namespace {

constexpr int header_settings = 5'000;
constexpr int tree_files = 10'000;

// The same tree the scan benchmark uses, made once and kept between runs.
std::filesystem::path lookup_tree() {
    const auto root = velmora::bench::realistic_tree(tree_files);
    return root;
}

// A header of settings the tree defines, with values as a project has them.
std::filesystem::path header_file() {
    velmora::HeaderEntries entries;
    for (int i = 0; i < header_settings; ++i) {
        const std::string name = "PKG" + std::to_string(i * 2) + "_SETTING_" + std::to_string(i % 20);
        entries[name] = i % 4 == 3 ? velmora::HeaderEntry{"ble_dev_" + std::to_string(i), velmora::ValueKind::text}
                                   : velmora::HeaderEntry{std::to_string(i * 8), velmora::ValueKind::integer};
    }
    const auto path = std::filesystem::temp_directory_path() / "velmora-bench-header-5000.h";
    std::ofstream(path) << velmora::generate_header_content(entries);
    return path;
}

void BM_ReadAndParseHeader(benchmark::State& state) {
    const auto path = header_file();
    for (auto _ : state) {
        auto text = velmora::read_header_text(path);
        if (!text) state.SkipWithError(text.error().c_str());
        auto settings = velmora::parse_header_content(*text);
        if (settings.size() != header_settings) state.SkipWithError("wrong number of settings");
        benchmark::DoNotOptimize(settings);
    }
}
BENCHMARK(BM_ReadAndParseHeader)->Unit(benchmark::kMillisecond);

void BM_FindConfigDescriptions(benchmark::State& state) {
    const auto root = lookup_tree();
    const auto threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        auto descriptions = velmora::find_config_descriptions(root, threads);
        // Each package's own 20, and the 2 that every board defines once.
        if (!descriptions || descriptions->size() != tree_files * 20u + 2) state.SkipWithError("lookup failed");
        benchmark::DoNotOptimize(descriptions);
    }
    state.counters["threads"] = threads == 0 ? velmora::every_core() : threads;
    state.counters["files/s"] =
        benchmark::Counter(static_cast<double>(tree_files) * state.iterations(), benchmark::Counter::kIsRate);
}
// Argument: threads, 0 for one per core.
BENCHMARK(BM_FindConfigDescriptions)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HeaderRows(benchmark::State& state) {
    const auto descriptions = velmora::find_config_descriptions(lookup_tree());
    const auto text = velmora::read_header_text(header_file());
    if (!descriptions || !text) {
        state.SkipWithError("set-up failed");
        return;
    }
    const auto header = velmora::parse_header_content(*text);
    for (auto _ : state) {
        auto rows = velmora::header_rows(header, *descriptions);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_HeaderRows)->Unit(benchmark::kMillisecond);

// Taking the choice macros out of a firmware-form header of 5,000 settings,
// every fourth with three choices (3,750 macros): a step of every load.
void BM_TakeChoiceMacros(benchmark::State& state) {
    velmora::HeaderEntries entries;
    for (int i = 0; i < header_settings; ++i) {
        velmora::HeaderEntry entry{"chip_" + std::to_string(i % 3), velmora::ValueKind::other};
        if (i % 4 == 0) entry.choices = {"chip_0", "chip_1", "chip_2"};
        entries["PKG" + std::to_string(i) + "_SETTING"] = std::move(entry);
    }
    const auto parsed =
        velmora::parse_header_content(velmora::generate_header_content(entries, velmora::HeaderForm::firmware));
    for (auto _ : state) {
        auto header = parsed;
        auto choices = velmora::take_choice_macros(header);
        if (header.size() != header_settings) state.SkipWithError("wrong number of settings");
        benchmark::DoNotOptimize(choices);
    }
}
BENCHMARK(BM_TakeChoiceMacros)->Unit(benchmark::kMillisecond);

}  // namespace
