/*
 * Writes a sample tree of syscfg.yml files to disk, builds the JSON settings that choose a build
 * from it, and lists ways to break either one. The three parts are tied together by paths relative
 * to the tree's root: the settings use them as keys, and the faults name them as the place where a
 * problem is expected. A caller writes the tree, takes the settings, then runs one fault's `plant`
 * on both. Nothing undoes a plant, so the next fault needs a fresh tree and fresh settings.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// A small tree written the way real firmware trees are, with only legal
// patterns: alternative boards and consoles defining the same names, $notnull,
// restrictions with quoted texts and "if", an empty "syscfg.defs:", conditional
// blocks, package restrictions, values set for settings defined elsewhere,
// comma-separated choices, null and empty defaults, expressions as values.
// With it, the settings of a legal build and a table of faults, each planted
// on its own, that must give exactly one problem.
namespace velmora::testing {

// Creates the missing parent folders first, because opening an output stream does not create them.
// An existing file at `path` is replaced.
inline void write_tree_file(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps each "\n" as one byte on every platform. The stream is a temporary, so the
    // file is flushed and closed before the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

// The boards define the same four names and differ only in the heading and the TX pin, which is 6
// + board: 6, 7 and 8 for boards 0 to 2. Two boards in one build would therefore define each name
// twice. The vals blocks set kernel settings that the board does not define, the second one under
// the condition OS_DEBUG.
inline std::string real_board_yml(int board) {
    return "# Board " + std::to_string(board) +
           "\n"
           "syscfg.defs:\n"
           "    BSP_UART_0_PIN_TX:\n"
           "        description: 'TX pin of UART 0.'\n"
           "        value: " + std::to_string(6 + board) +
           "\n"
           "    BSP_FLASH_SIZE:\n"
           "        description: >\n"
           "            Size of the internal flash,\n"
           "            in bytes.\n"
           "        value: 0x80000\n"
           "        restrictions: $notnull\n"
           "    MCU_TARGET:\n"
           "        value: nrf52832\n"
           "        choices:\n"
           "            - nrf52832\n"
           "            - nrf52840\n"
           "        restrictions:\n"
           "            - $notnull\n"
           "            - 'MCU_TARGET == \"nrf52832\" || MCU_TARGET == \"nrf52840\"'\n"
           "    MCU_LFCLK_SOURCE:\n"
           "        value: LFXO\n"
           "        choices: LFRC,LFXO,LFSYNTH\n"
           "\n"
           "syscfg.vals:\n"
           "    OS_MAIN_STACK_SIZE: 2048\n"
           "syscfg.vals.OS_DEBUG:\n"
           "    OS_CRASH_LOG: 1\n";
}

// `console_value` is the default of CONSOLE_UART and the only difference between the two consoles.
// With 1 the condition of the restriction holds, so the clock source must not be LFRC; the boards
// default to LFXO, which satisfies it. With 0 the condition is off. CONSOLE_ECHO takes its value
// from CONSOLE_UART through an expression.
inline std::string real_console_yml(int console_value) {
    return "syscfg.defs:\n"
           "    CONSOLE_UART:\n"
           "        description: 'Console on a UART.'\n"
           "        value: " + std::to_string(console_value) +
           "\n"
           "        restrictions:\n"
           "            - 'MCU_LFCLK_SOURCE != \"LFRC\" if CONSOLE_UART'\n"
           "    CONSOLE_UART_DEV:\n"
           "        value: '\"uart0\"'\n"
           "    CONSOLE_ECHO:\n"
           "        value: MYNEWT_VAL(CONSOLE_UART)\n";
}

inline void write_real_tree(const std::filesystem::path& root) {
    // The defaults fit their own rules, some of them exactly: OS_TICKS is 1000000 / 1000 = 1000,
    // the upper end of its range, so a higher default for OS_CPUTIME_FREQ would push it outside.
    // OS_SCHEDULING is 1, which its restriction allows only while OS_DEBUG stays 0.
    write_tree_file(root / "kernel/os/syscfg.yml",
                    "# Kernel settings.\n"
                    "syscfg.defs:\n"
                    "    OS_MAIN_STACK_SIZE:\n"
                    "        description: 'Words of the main task stack.'\n"
                    "        value: 1024\n"
                    "        range: 256..8192\n"
                    "    OS_CPUTIME_FREQ:\n"
                    "        description: 'Frequency of the CPU time, in Hz.'\n"
                    "        value: 1000000\n"
                    "        restrictions:\n"
                    "            - $notnull\n"
                    "            - 'OS_CPUTIME_FREQ >= 1000'\n"
                    "    OS_SCHEDULING:\n"
                    "        value: 1\n"
                    "        restrictions: '!OS_DEBUG if OS_SCHEDULING'\n"
                    "    OS_DEBUG:\n"
                    "        value: 0\n"
                    "    OS_CRASH_LOG:\n"
                    "        value:\n"
                    "    OS_NAME:\n"
                    "        value: ''\n"
                    "    OS_MODE:\n"
                    "        value: default\n"
                    "        choices: enable,disable,default\n"
                    "    OS_TICKS:\n"
                    "        value: '(OS_CPUTIME_FREQ / 1000)'\n"
                    "        range: 1..1000\n"
                    "syscfg.defs.OS_DEBUG:\n"
                    "    OS_DEBUG_LEVEL:\n"
                    "        value: 2\n"
                    "        range: 0..3\n"
                    "syscfg.restrictions:\n"
                    "    - 'OS_MAIN_STACK_SIZE > 0'\n");
    for (int board = 0; board < 3; ++board)
        write_tree_file(root / ("hw/bsp/board_" + std::to_string(board)) / "syscfg.yml", real_board_yml(board));
    write_tree_file(root / "sys/console/full/syscfg.yml", real_console_yml(1));
    write_tree_file(root / "sys/console/stub/syscfg.yml", real_console_yml(0));
    // The values set here repeat defaults, such as CONSOLE_UART at 1 in the full console, so they
    // exercise the vals blocks, including a negated condition, without changing the legal build.
    write_tree_file(root / "apps/blinky/syscfg.yml",
                    "syscfg.defs:\n\nsyscfg.vals:\n    CONSOLE_UART: 1\n"
                    "syscfg.vals.OS_DEBUG:\n    OS_DEBUG_LEVEL: 1\n"
                    "syscfg.vals.!OS_DEBUG:\n    OS_SCHEDULING: 1\n");
    // A file holding nothing but a comment, with no syscfg section at all.
    write_tree_file(root / "util/empty/syscfg.yml", "# Nothing to set here.\n");
}

// The settings of a legal build of the tree: the kernel, one board, the full
// console and the app, with values every rule allows.
inline nlohmann::ordered_json real_tree_settings() {
    // Board 1 is marked 可选 and not 必须, which keeps its names from clashing with those of board 0;
    // board 2 and the stub console have no mark. A record without "value" only marks the setting
    // as required, while typed values are strings, even for numbers.
    return nlohmann::ordered_json::parse(R"({
        "file_status": {"kernel/os/syscfg.yml": "必须", "hw/bsp/board_0/syscfg.yml": "必须",
                        "sys/console/full/syscfg.yml": "必须", "apps/blinky/syscfg.yml": "必须",
                        "hw/bsp/board_1/syscfg.yml": "可选"},
        "configurations": {
            "kernel/os/syscfg.yml": {"OS_MAIN_STACK_SIZE": {"required": true, "value": "2048"},
                                     "OS_CPUTIME_FREQ": {"required": true}, "OS_SCHEDULING": {"required": true},
                                     "OS_MODE": {"required": true, "value": "enable"}, "OS_NAME": {"required": true}},
            "hw/bsp/board_0/syscfg.yml": {"BSP_FLASH_SIZE": {"required": true},
                                          "MCU_TARGET": {"required": true, "value": "nrf52840"}},
            "sys/console/full/syscfg.yml": {"CONSOLE_UART": {"required": true}, "CONSOLE_ECHO": {"required": true}}}})");
}

// A fault planted in the tree or its settings, and the one problem it must give.
struct PlantedFault {
    // Not unique in the table: "unreadable" appears twice, told apart by its severity.
    std::string kind;
    std::string severity;
    // Relative to the root, and not always the file that was planted: the duplicate OS_DEBUG is
    // added in extra/syscfg.yml but expected against kernel/os/syscfg.yml.
    std::string file;
    // Changes the files below `root`, or `settings` in place, so both must be the ones checked
    // afterwards.
    std::function<void(const std::filesystem::path& root, nlohmann::ordered_json& settings)> plant;
};

inline std::vector<PlantedFault> planted_faults() {
    // Makes a plant that adds a new package file. Without `required` the file gets no mark and
    // stays outside the build; a null `records` leaves the configurations alone.
    const auto add_file = [](std::string rel_path, std::string text, bool required = false,
                             nlohmann::ordered_json records = nullptr) {
        // Captures by copy, because the closure is stored in the returned table and outlives these
        // parameters.
        return [=](const std::filesystem::path& root, nlohmann::ordered_json& settings) {
            write_tree_file(root / rel_path, text);
            if (required) settings["file_status"][rel_path] = "必须";
            if (!records.is_null()) settings["configurations"][rel_path] = records;
        };
    };
    // Makes a plant that touches the settings only. It replaces the whole record of one setting,
    // so `record` must repeat "required", and it keeps the file's other records. A name not yet
    // recorded, such as OS_GONE, is inserted.
    const auto set_record = [](std::string rel_path, std::string name, nlohmann::ordered_json record) {
        return [=](const std::filesystem::path&, nlohmann::ordered_json& settings) {
            settings["configurations"][rel_path][name] = record;
        };
    };
    // Each entry is meant to break a single rule. A stack size of 100, for example, falls below
    // the range 256..8192 but still meets the package restriction that it be above 0. When
    // changing the tree or an entry, check that no second rule starts to fail.
    return {
        // Outside the build, a file the reader refuses is only a warning.
        {"unreadable", "warning", "bad/syscfg.yml", add_file("bad/syscfg.yml", "syscfg.defs:\n    A: [1\n")},
        {"unreadable", "error", "bad/syscfg.yml", add_file("bad/syscfg.yml", "syscfg.defs:\n    A: [1\n", true)},
        {"misspelt_key", "warning", "typo/syscfg.yml",
         add_file("typo/syscfg.yml", "syscfg.defs:\n    TYPO:\n        descrition: 'x'\n        value: 1\n")},
        {"duplicate_key", "warning", "twice/syscfg.yml",
         add_file("twice/syscfg.yml", "syscfg.defs:\n    TWICE:\n        value: 1\n        value: 2\n")},
        {"not_a_definition", "warning", "bare/syscfg.yml", add_file("bare/syscfg.yml", "syscfg.defs:\n    BARE: 1\n")},
        {"unparsable_restriction", "warning", "broken/syscfg.yml",
         add_file("broken/syscfg.yml", "syscfg.defs:\n    BROKEN:\n        value: 1\n        restrictions: 'OS_DEBUG &&'\n")},
        {"unknown_restriction", "warning", "unknown/syscfg.yml",
         add_file("unknown/syscfg.yml",
                  "syscfg.defs.OS_DEBUG:\n    TRACE:\n        value: 1\n        restrictions: '!NOWHERE_DEFINED'\n")},
        {"default_outside", "warning", "outside/syscfg.yml",
         add_file("outside/syscfg.yml", "syscfg.defs:\n    LEVEL:\n        value: 9\n        range: 0..4\n")},
        {"duplicate_name", "error", "kernel/os/syscfg.yml",
         add_file("extra/syscfg.yml", "syscfg.defs:\n    OS_DEBUG:\n        value: 0\n", true)},
        {"value_outside", "error", "kernel/os/syscfg.yml",
         set_record("kernel/os/syscfg.yml", "OS_MAIN_STACK_SIZE", {{"required", true}, {"value", "100"}})},
        {"empty_notnull", "error", "needs/syscfg.yml",
         add_file("needs/syscfg.yml", "syscfg.defs:\n    NEEDS:\n        value:\n        restrictions: $notnull\n", true,
                  {{"NEEDS", {{"required", true}}}})},
        {"stale_override", "warning", "kernel/os/syscfg.yml",
         set_record("kernel/os/syscfg.yml", "OS_GONE", {{"required", true}})},
        {"restriction_false", "warning", "kernel/os/syscfg.yml",
         set_record("kernel/os/syscfg.yml", "OS_CPUTIME_FREQ", {{"required", true}, {"value", "10"}})},
    };
}

}  // namespace velmora::testing
