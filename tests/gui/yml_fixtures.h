#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_dir.h"

namespace velmora::testing {

// A syscfg.yml defining `settings` settings named <prefix>_1, <prefix>_2, ...
inline std::string yml_with_settings(int settings, const std::string& prefix = "SETTING") {
    std::string text = "syscfg.defs:\n";
    for (int i = 1; i <= settings; ++i)
        text += "    " + prefix + "_" + std::to_string(i) + ":\n        description: 'Setting " +
                std::to_string(i) + ".'\n        value: " + std::to_string(i) + "\n";
    return text;
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Packages as real trees have them: an MCU that defines its pins, a board
// that only sets them, an app whose "syscfg.defs" is empty and that sets
// values, and a target that sets a value under a condition only.
inline void write_packages_that_set_values(const std::filesystem::path& root) {
    write_text(root / "hw/mcu/nrf52/syscfg.yml",
               "syscfg.defs:\n    UART_0_PIN_TX:\n        description: 'TX pin of UART 0.'\n        value: -1\n"
               "    UART_0_PIN_RX:\n        description: 'RX pin of UART 0.'\n        value: -1\n");
    write_text(
        root / "hw/bsp/dk/syscfg.yml",
        "# Pins of the board.\nsyscfg.vals:\n    UART_0_PIN_TX: 6\n    UART_0_PIN_RX: 8\n    SPI_0_PIN_SCK: 23\n");
    write_text(root / "apps/blinky/syscfg.yml", "syscfg.defs:\n\nsyscfg.vals:\n    SHELL_TASK: 1\n    LOG_LEVEL: 0\n");
    write_text(root / "targets/dk_blinky/syscfg.yml", "syscfg.vals.BLE_ROLE_CENTRAL:\n    BLE_MAX_CONNECTIONS: 4\n");
}

}  // namespace velmora::testing
