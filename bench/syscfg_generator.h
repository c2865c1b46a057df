#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// Generates syscfg.yml files and trees of them shaped like a real firmware
// project: packages nested a few levels deep, each defining about twenty
// settings with folded descriptions, numbers in several bases, booleans, C
// strings, references to other settings, null and empty defaults, quoted
// numbers with a range, identifiers with choices (a list, or one
// comma-separated text), C expressions, restrictions with $notnull, quoted
// texts and "if", a conditional block of definitions and one of values, a
// package restriction, and board packages that all define the same names, as
// alternatives never built together do. Each package's pkg.yml gives its type.
namespace velmora::bench {

inline std::string realistic_syscfg(int package, int settings = 20) {
    const std::string prefix = "PKG" + std::to_string(package) + "_";
    std::string text = "# Package " + std::to_string(package) + " settings\n\nsyscfg.defs:\n";
    if (package % 8 == 1)  // a board (see write_realistic_tree): every board defines these
        text += "    BSP_FLASH_SIZE:\n        description: 'Flash size in bytes.'\n        value: 0x80000\n"
                "        restrictions: $notnull\n"
                "    BSP_UART_0_PIN_TX:\n        value: " + std::to_string(package % 32) + "\n";
    for (int i = 0; i < settings; ++i) {
        const std::string name = prefix + "SETTING_" + std::to_string(i);
        text += "    " + name + ":\n";
        text += "        description: >\n            Controls the " + std::to_string(i) +
                "th behaviour of this package; when changed the\n            stack has to be rebuilt.\n";
        switch (i % 10) {
            case 0: text += "        value: " + std::to_string(i * 8) + "\n        restrictions: $notnull\n"; break;
        case 1: text += "        value: 0x" + std::to_string(1000 + i) + "\n"; break;
        case 2:
            text += "        value: 1\n        restrictions:\n            - '!" + prefix + "SETTING_5 if " + prefix +
                    "SETTING_0'\n";
            break;
        case 3: text += "        value: '\"ble_dev_" + std::to_string(i) + "\"'\n"; break;
        case 4:
            text += "        value: MYNEWT_VAL(OTHER_" + std::to_string(i) + ")\n";
            break;
        case 5:
            text += "        value:\n";
            break;
        case 6:
            text += "        value: ''\n";
            break;
        case 7:
            text += "        value: '0'\n        range: 0..4\n        restrictions:\n            - '" + prefix +
                    "SETTING_8 != \"LFRC\"'\n";
            break;
        case 8:
            text += package % 2 == 0 ? "        value: HFXO\n        choices:\n            - LFXO\n            - HFXO\n"
                                     : "        value: default\n        choices: enable,disable,default\n";
            break;
        default:
            text += "        value: 'MYNEWT_VAL_SPI_0_MASTER || MYNEWT_VAL_SPI_0_SLAVE'\n";
            break;
        }
    }
    text += "\nsyscfg.defs." + prefix + "SETTING_2:\n    " + prefix + "TRACE:\n        value: 0\n    " + prefix +
            "TRACE_LEVEL:\n        value: 1\n        range: 0..3\n";
    text += "\nsyscfg.vals:\n    LOG_LEVEL: 1\n";
    text += "syscfg.vals." + prefix + "SETTING_2:\n    " + prefix + "SETTING_0: 4\n";
    text += "syscfg.restrictions:\n    - '" + prefix + "SETTING_0 >= 0'\n";
    return text;
}

// Writes `files` syscfg.yml files under `root`, spread over nested
// directories (apps/, hw/bsp/, net/...), unless the tree is already there.
inline void write_realistic_tree(const std::filesystem::path& root, int files) {
    const auto done_marker = root / ".complete";
    if (std::filesystem::exists(done_marker)) return;
    std::filesystem::remove_all(root);
    const char* const groups[] = {"apps", "hw/bsp", "hw/mcu", "net/ble/host", "sys", "kernel", "mgmt", "util"};
    for (int i = 0; i < files; ++i) {
        const auto directory = root / groups[i % 8] / ("pkg" + std::to_string(i / 8 % 50)) /
                               ("module" + std::to_string(i));
        std::filesystem::create_directories(directory / "src");
        std::ofstream(directory / "syscfg.yml") << realistic_syscfg(i);
        // Apps, boards and the rest weigh as their packages' types say in a build.
        const char* const type = i % 8 == 0 ? "app" : i % 8 == 1 ? "bsp" : "lib";
        std::ofstream(directory / "pkg.yml") << "pkg.name: module" << i << "\npkg.type: " << type << "\n";
    }
    std::ofstream(done_marker) << "ok";
}

// The shared tree of `files` files in the system's temporary directory,
// written by the first benchmark that needs it.
inline std::filesystem::path realistic_tree(int files) {
    // The name changes with the files' shapes, so that a tree an earlier generator wrote is not reused.
    const auto root = std::filesystem::temp_directory_path() / ("velmora-bench-tree-v4-" + std::to_string(files));
    write_realistic_tree(root, files);
    return root;
}

}  // namespace velmora::bench
