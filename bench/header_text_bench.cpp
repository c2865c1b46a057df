// Rendering and reading a header of realistic shape: names such as
// BLE_MAX_CONNECTIONS_0042, a mix of numbers, booleans and quoted text.
// Rendering takes 10,000 settings; reading 10,000, 100,000 and 1,000,000, so
// that the time per setting shows the reader is linear.
#include <benchmark/benchmark.h>

#include <string>

#include "header/header_text.h"

namespace {

constexpr int setting_count = 10'000;

// The parameter hides the constant of the same name, and it is already in scope in its own default
// argument, so the default needs the :: to reach the constant.
velmora::HeaderEntries make_entries(int setting_count = ::setting_count) {
    static const char* const subsystems[] = {"BLE", "OS", "LOG", "SHELL", "HAL", "SPI", "I2C"};
    static const char* const topics[] = {"MAX_CONNECTIONS", "STACK_SIZE", "ENABLE", "LEVEL",
                                         "DEVICE_NAME", "TIMEOUT_MS"};
    velmora::HeaderEntries entries;
    for (int i = 0; i < setting_count; ++i) {
        // The index at the end keeps names unique after the 42 pairs of subsystem and topic
        // repeat. Index 42 gives BLE_MAX_CONNECTIONS_42, since 42 % 7 and 42 % 6 are both 0.
        std::string name = std::string(subsystems[i % 7]) + "_" + topics[i % 6] + "_" +
                           std::to_string(i);
        switch (i % 4) {
            case 0: entries[name] = {std::to_string(i * 16), velmora::ValueKind::integer}; break;
            // Only odd indexes 1, 5, 9 and so on get here; every third of them is divisible by 3
            // and gives False, as 9 does.
            case 1: entries[name] = {i % 3 ? "True" : "False", velmora::ValueKind::boolean}; break;
            case 2: entries[name] = {"0.25", velmora::ValueKind::floating}; break;
            default: entries[name] = {"velmora-node-" + std::to_string(i), velmora::ValueKind::text}; break;
        }
    }
    return entries;
}

// Takes the bytes of one iteration and multiplies by the iteration count, so call it after the
// timing loop. kIsRate then divides the settings by the elapsed time.
void report(benchmark::State& state, std::size_t bytes, int settings = setting_count) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["settings/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * settings, benchmark::Counter::kIsRate);
}

void BM_GenerateHeaderContent(benchmark::State& state) {
    const velmora::HeaderEntries entries = make_entries();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = velmora::generate_header_content(entries);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    report(state, bytes);
}
BENCHMARK(BM_GenerateHeaderContent)->Unit(benchmark::kMillisecond);

void BM_ParseHeaderContent(benchmark::State& state) {
    const int settings = static_cast<int>(state.range(0));
    const std::string text = velmora::generate_header_content(make_entries(settings));
    for (auto _ : state) {
        velmora::HeaderSettings parsed = velmora::parse_header_content(text);
        benchmark::DoNotOptimize(parsed);
    }
    // Passes its own count, because the default of 10,000 would give a wrong settings/s for the
    // two larger arguments.
    report(state, text.size(), settings);
}
BENCHMARK(BM_ParseHeaderContent)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
