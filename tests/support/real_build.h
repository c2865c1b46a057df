#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "real_tree.h"

// A build shaped like a real firmware target: a kernel, an MCU package, a
// board that only sets values, logging, a shell and a console, an app and a
// target, each with the pkg.yml that gives its priority. Values cross
// packages as they do in real trees: the board sets its MCU's pins and
// target, the MCU package sets the kernel's tick rate, the app sets library
// options, two libraries disagree on a block count that the app settles, the
// target overrides the app, and conditional blocks depend on values another
// package sets (the shell's values when the app turns its task on, the
// kernel's when the board picks the MCU).
namespace velmora::testing {

inline void write_package(const std::filesystem::path& folder, const std::string& type, const std::string& syscfg) {
    write_tree_file(folder / "pkg.yml", "pkg.name: " + folder.filename().string() +
                                            "\npkg.description: 'A package.'\n" +
                                            (type.empty() ? std::string() : "pkg.type: " + type + "\n"));
    write_tree_file(folder / "syscfg.yml", syscfg);
}

inline void write_real_build(const std::filesystem::path& root) {
    write_package(root / "kernel/os", "",
                  "syscfg.defs:\n"
                  "    OS_TICKS_PER_SEC:\n"
                  "        description: 'Ticks of the OS clock per second.'\n"
                  "        value: 1000\n"
                  "    OS_MAIN_STACK_SIZE:\n"
                  "        description: 'Words of the main task stack.'\n"
                  "        value: 1024\n"
                  "        range: 256..8192\n"
                  "    OS_CPUTIME_FREQ:\n"
                  "        value: 1000000\n"
                  "    OS_SYSVIEW_NAME:\n"
                  "        value:\n"
                  "    MSYS_1_BLOCK_COUNT:\n"
                  "        value: 12\n"
                  "syscfg.vals.'MCU_TARGET == \"nRF52840\"':\n"
                  "    OS_CPUTIME_FREQ: 32768\n");
    write_package(root / "hw/mcu/nordic/nrf52xxx", "",
                  "syscfg.defs:\n"
                  "    MCU_TARGET:\n"
                  "        description: 'The chip.'\n"
                  "        value: nRF52832\n"
                  "        choices:\n"
                  "            - nRF52832\n"
                  "            - nRF52840\n"
                  "    MCU_UART0_PIN_TX:\n"
                  "        description: 'TX pin of UART 0.'\n"
                  "        value: -1\n"
                  "        restrictions:\n"
                  "            - 'MCU_UART0_PIN_TX != -1 if CONSOLE_INPUT'\n"
                  "    MCU_UART0_DEV:\n"
                  "        value: '\"uart0\"'\n"
                  "    MCU_DCDC_ENABLED:\n"
                  "        value: 0\n"
                  "syscfg.vals:\n"
                  "    OS_TICKS_PER_SEC: 128\n");
    write_package(root / "hw/bsp/nordic_pca10056", "bsp",
                  "syscfg.vals:\n"
                  "    MCU_TARGET: nRF52840\n"
                  "    MCU_UART0_PIN_TX: 6\n"
                  "    MCU_DCDC_ENABLED: 1\n");
    write_package(root / "sys/log", "",
                  "syscfg.defs:\n"
                  "    LOG_LEVEL:\n"
                  "        description: 'Lowest level logged.'\n"
                  "        value: 0\n"
                  "        range: 0..4\n"
                  "    LOG_CONSOLE:\n"
                  "        value: 1\n"
                  "        restrictions:\n"
                  "            - 'LOG_CONSOLE ^^ LOG_FCB'\n"
                  "    LOG_FCB:\n"
                  "        value: 0\n"
                  "syscfg.vals:\n"
                  "    MSYS_1_BLOCK_COUNT: 16\n");
    write_package(root / "sys/shell", "",
                  "syscfg.defs:\n"
                  "    SHELL_TASK:\n"
                  "        value: 0\n"
                  "syscfg.defs.SHELL_TASK:\n"
                  "    SHELL_PROMPT:\n"
                  "        value: 1\n"
                  "syscfg.vals:\n"
                  "    MSYS_1_BLOCK_COUNT: 24\n"
                  "syscfg.vals.SHELL_TASK:\n"
                  "    CONSOLE_INPUT: 1\n");
    write_package(root / "sys/console/full", "",
                  "syscfg.defs:\n"
                  "    CONSOLE_INPUT:\n"
                  "        value: 0\n");
    write_package(root / "apps/blinky", "app",
                  "syscfg.defs:\n"
                  "\n"
                  "syscfg.vals:\n"
                  "    LOG_LEVEL: 1\n"
                  "    LOG_CONSOLE: 0\n"
                  "    SHELL_TASK: 1\n"
                  "    MSYS_1_BLOCK_COUNT: 32\n");
    write_package(root / "targets/blinky_nrf52840", "target",
                  "syscfg.vals:\n"
                  "    LOG_LEVEL: 2\n"
                  "    OS_MAIN_STACK_SIZE: 2048\n");
}

// Every package of the build marked 必须, and the user's typed value of one
// setting, which stands above every package.
inline nlohmann::ordered_json real_build_settings() {
    return nlohmann::ordered_json::parse(R"({
        "file_status": {"kernel/os/syscfg.yml": "必须", "hw/mcu/nordic/nrf52xxx/syscfg.yml": "必须",
                        "hw/bsp/nordic_pca10056/syscfg.yml": "必须", "sys/log/syscfg.yml": "必须",
                        "sys/shell/syscfg.yml": "必须", "sys/console/full/syscfg.yml": "必须",
                        "apps/blinky/syscfg.yml": "必须", "targets/blinky_nrf52840/syscfg.yml": "必须"},
        "configurations": {"sys/log/syscfg.yml": {"LOG_FCB": {"required": true, "value": "1"},
                                                  "LOG_LEVEL": {"required": true}}}})");
}

// A setting of the build and what it must end up as.
struct ExpectedSetting {
    std::string name;
    std::string value;
    std::string source;  // the syscfg.yml whose value wins, or "settings" for the user's
};

inline std::vector<ExpectedSetting> real_build_expected() {
    return {
        {"OS_TICKS_PER_SEC", "128", "hw/mcu/nordic/nrf52xxx/syscfg.yml"},
        {"OS_MAIN_STACK_SIZE", "2048", "targets/blinky_nrf52840/syscfg.yml"},
        {"OS_CPUTIME_FREQ", "32768", "kernel/os/syscfg.yml"},
        {"OS_SYSVIEW_NAME", "", "kernel/os/syscfg.yml"},
        {"MSYS_1_BLOCK_COUNT", "32", "apps/blinky/syscfg.yml"},
        {"MCU_TARGET", "nRF52840", "hw/bsp/nordic_pca10056/syscfg.yml"},
        {"MCU_UART0_PIN_TX", "6", "hw/bsp/nordic_pca10056/syscfg.yml"},
        {"MCU_UART0_DEV", "\"uart0\"", "hw/mcu/nordic/nrf52xxx/syscfg.yml"},
        {"MCU_DCDC_ENABLED", "1", "hw/bsp/nordic_pca10056/syscfg.yml"},
        {"LOG_LEVEL", "2", "targets/blinky_nrf52840/syscfg.yml"},
        {"LOG_CONSOLE", "0", "apps/blinky/syscfg.yml"},
        {"LOG_FCB", "1", "settings"},
        {"SHELL_TASK", "1", "apps/blinky/syscfg.yml"},
        {"SHELL_PROMPT", "1", "sys/shell/syscfg.yml"},
        {"CONSOLE_INPUT", "1", "sys/shell/syscfg.yml"},
    };
}

}  // namespace velmora::testing
