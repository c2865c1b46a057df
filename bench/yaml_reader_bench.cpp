// Throughput of the syscfg.yml reader against libyaml's bare event loop over
// the same bytes (parse only, nothing built): the difference is the cost of
// composing, typing and building values.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "definitions/config_definitions.h"
#include "definitions/config_summary.h"
#include "libyaml_floor.h"

namespace {

using namespace velmora;

// Settings shaped like those of real packages: folded, literal, plain and
// quoted descriptions; hexadecimal, decimal, text, boolean and empty
// defaults; restrictions and other keys the reader skips.
class SyscfgGenerator {
public:
    // The fixed seed makes a run repeat the same texts, so timings of different runs compare like
    // with like.
    explicit SyscfgGenerator(std::uint32_t seed) : random_(seed) {}

    // The values block overrides the first quarter of the settings defined above it. The division
    // rounds down: 4,200 settings get 1,050 values, and 3 settings get the syscfg.vals key with
    // nothing below it.
    std::string file(std::size_t settings) {
        std::string out = "# Settings of package " + word() + ".\n\nsyscfg.defs:\n";
        for (std::size_t i = 0; i < settings; ++i) append_setting(out, i);
        out += "\nsyscfg.vals:\n";
        for (std::size_t i = 0; i < settings / 4; ++i) out += "    " + name(i) + ": " + std::to_string(pick(1000)) + "\n";
        return out;
    }

private:
    // Gives 0 to count - 1; count must not be zero. Each call advances the shared random state, so
    // adding, removing or reordering a call changes all the text generated after it.
    std::size_t pick(std::size_t count) { return random_() % count; }

    std::string word() {
        static const char* const words[] = {"buffer", "pool", "the", "packets", "of", "number", "driver", "when",
                                            "queue", "outgoing", "timer", "stack", "size", "in", "bytes", "enable",
                                            "interrupt", "priority", "log", "level", "module", "radio", "channel"};
        return words[pick(std::size(words))];
    }

    // Gives at least one word, even for a count of 0. The capital is made by shifting the letter's
    // offset, 'b' to 'B', which needs every entry of the word list to start with a lowercase ASCII
    // letter.
    std::string sentence(std::size_t words) {
        std::string out = word();
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
        for (std::size_t i = 1; i < words; ++i) out += " " + word();
        return out + ".";
    }

    std::string name(std::size_t index) { return "PKG_SETTING_" + std::to_string(index); }

    // Indentation carries the structure here: 4 spaces put the name under syscfg.defs, 8 its keys,
    // and 12 the lines of a block description or a restriction list.
    void append_setting(std::string& out, std::size_t index) {
        out += "    " + name(index) + ":\n";
        switch (pick(4)) {
            case 0:
                // The > style makes the reader join the two lines with a space, while the | style
                // below keeps the line break, so the two cases exercise different scalar handling.
                out += "        description: >\n            " + sentence(8) + "\n            " + sentence(6) + "\n";
                break;
            case 1:
                out += "        description: |\n            " + sentence(7) + "\n            " + sentence(5) + "\n";
                break;
            case 2:
                // Can stay unquoted because a sentence holds only letters, spaces and a final full
                // stop, none of which YAML treats specially here.
                out += "        description: " + sentence(9) + "\n";
                break;
            default:
                out += "        description: '" + sentence(6) + "'\n";
                break;
        }
        switch (pick(6)) {
            case 0: out += "        value: 0x" + std::to_string(pick(0x10000)) + "\n"; break;
            case 1: out += "        value: " + std::to_string(pick(100000)) + "\n"; break;
            // YAML removes the single quotes and leaves the double ones in the value, so the
            // setting's default is a C string literal such as "radio", quotes included.
            case 2: out += "        value: '\"" + word() + "\"'\n"; break;
            case 3: out += "        value: " + std::string(pick(2) ? "1" : "0") + "\n"; break;
            // A key with nothing after it is a null in YAML, not an empty text.
            case 4: out += "        value:\n"; break;
            // The + 1 lets a setting name itself or an earlier one, never a later one, and keeps
            // the count passed to pick above zero. Setting 0 can only name itself.
            default: out += "        value: " + name(pick(index + 1)) + "\n"; break;
        }
        if (pick(5) == 0) out += "        restrictions:\n            - '" + name(pick(index + 1)) + "'\n";
        if (pick(8) == 0) out += "        type: task_priority\n";
    }

    std::mt19937 random_;
};

// The text is built on the first call and kept for the whole run. Benchmarks call this before
// their timing loop, so generation is not timed, and those for the large file all read the same
// bytes.
const std::string& large_file() {
    static const std::string text = [] {
        SyscfgGenerator generator(1);
        return generator.file(4200);  // about 1 MB
    }();
    return text;
}

const std::vector<std::string>& small_files() {
    static const std::vector<std::string> files = [] {
        SyscfgGenerator generator(2);
        std::vector<std::string> out;
        // Sizes run from 3 to 22 settings, each used 50 times, 12,500 settings in all. One
        // generator serves all the files, so files with the same number of settings still differ
        // in content.
        for (int i = 0; i < 1000; ++i) out.push_back(generator.file(3 + i % 20));
        return out;
    }();
    return files;
}

// The bytes of one pass over the files, which is what one iteration of the small-file benchmarks
// handles.
std::int64_t total_size(const std::vector<std::string>& files) {
    std::int64_t size = 0;
    for (const auto& file : files) size += static_cast<std::int64_t>(file.size());
    return size;
}

// Stops the program if the reading holds anything but definitions, so that a failed read is not
// timed as a fast one.
std::size_t entries_of(const DefinitionsReading& reading) {
    const auto* definitions = std::get_if<ConfigDefinitions>(&reading);
    if (!definitions) std::abort();
    return definitions->size();
}

void BM_reader_large_file(benchmark::State& state) {
    const std::string& text = large_file();
    // The reading is a temporary destroyed within the iteration, so the time includes freeing the
    // values as well as building them.
    for (auto _ : state) benchmark::DoNotOptimize(entries_of(read_config_definitions_from_bytes(text)));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_libyaml_events_large_file(benchmark::State& state) {
    const std::string& text = large_file();
    for (auto _ : state) velmora::bench::parse_events_only(text);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// What the table load adds: every description text and default value text.
void BM_reader_large_file_with_texts(benchmark::State& state) {
    const std::string& text = large_file();
    for (auto _ : state) {
        const auto reading = read_config_definitions_from_bytes(text);
        std::size_t length = 0;
        // Adding up the lengths gives one result that depends on both texts of every entry, so the
        // work of making them cannot be dropped. std::get throws if the reading failed.
        for (const auto& entry : std::get<ConfigDefinitions>(reading))
            length += description_text(entry.value).size() + value_text(default_value(entry.value)).size();
        benchmark::DoNotOptimize(length);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_reader_small_files(benchmark::State& state) {
    const auto& files = small_files();
    // One iteration reads all 1,000 files, so the reported time is for the whole set, not for one
    // file.
    for (auto _ : state)
        for (const auto& text : files) benchmark::DoNotOptimize(entries_of(read_config_definitions_from_bytes(text)));
    state.SetBytesProcessed(state.iterations() * total_size(files));
}

void BM_libyaml_events_small_files(benchmark::State& state) {
    const auto& files = small_files();
    for (auto _ : state)
        for (const auto& text : files) velmora::bench::parse_events_only(text);
    state.SetBytesProcessed(state.iterations() * total_size(files));
}

// The scan's counting path and the summaries its find index takes, on the
// same bytes: values are not built, only the texts a summary needs.
void BM_count_small_files(benchmark::State& state) {
    const auto& files = small_files();
    for (auto _ : state)
        for (const auto& text : files)
            benchmark::DoNotOptimize(std::get<CountedDefinitions>(count_config_definitions_from_bytes(text).definitions).entries);
    state.SetBytesProcessed(state.iterations() * total_size(files));
}

void BM_summary_small_files(benchmark::State& state) {
    const auto& files = small_files();
    for (auto _ : state)
        for (const auto& text : files) benchmark::DoNotOptimize(summarize_config_bytes(text).count);
    state.SetBytesProcessed(state.iterations() * total_size(files));
}

void BM_count_large_file(benchmark::State& state) {
    const std::string& text = large_file();
    for (auto _ : state)
        benchmark::DoNotOptimize(std::get<CountedDefinitions>(count_config_definitions_from_bytes(text).definitions).entries);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The scan's count over files on disk: opening and reading them included.
void BM_count_small_files_on_disk(benchmark::State& state) {
    const auto& files = small_files();
    const auto directory = std::filesystem::temp_directory_path() / "velmora-yaml-reader-bench";
    std::filesystem::create_directories(directory);
    std::vector<std::filesystem::path> paths;
    for (std::size_t i = 0; i < files.size(); ++i) {
        paths.push_back(directory / ("syscfg" + std::to_string(i) + ".yml"));
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before it is read. Binary mode keeps line ends as they are, so the size on disk
        // matches the bytes reported below.
        std::ofstream(paths.back(), std::ios::binary) << files[i];
    }
    for (auto _ : state)
        for (const auto& path : paths) benchmark::DoNotOptimize(count_config_items(path));
    state.SetBytesProcessed(state.iterations() * total_size(files));
    // Runs after the timing loop, so the removal is not timed.
    std::filesystem::remove_all(directory);
}

// Each large-file and small-file reader is registered next to its libyaml floor, so that the pair
// to compare stands together in the results.
BENCHMARK(BM_reader_large_file)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_libyaml_events_large_file)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_reader_large_file_with_texts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_reader_small_files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_libyaml_events_small_files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_count_large_file)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_count_small_files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_summary_small_files)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_count_small_files_on_disk)->Unit(benchmark::kMillisecond);

}  // namespace
