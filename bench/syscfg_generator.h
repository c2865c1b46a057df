#pragma once

#include <filesystem>
#include <fstream>
#include <string>

// Generates syscfg.yml files and trees of them shaped like a real firmware
// project: packages nested a few levels deep, each defining about twenty
// settings with folded descriptions, numbers in several bases, booleans,
// texts and the occasional restriction list.
namespace velmora::bench {

inline std::string realistic_syscfg(int package, int settings = 20) {
    std::string text = "# Package " + std::to_string(package) + " settings\n\nsyscfg.defs:\n";
    for (int i = 0; i < settings; ++i) {
        const std::string name = "PKG" + std::to_string(package) + "_SETTING_" + std::to_string(i);
        text += "    " + name + ":\n";
        text += "        description: >\n            Controls the " + std::to_string(i) +
                "th behaviour of this package; when changed the\n            stack has to be rebuilt.\n";
        switch (i % 5) {
        case 0: text += "        value: " + std::to_string(i * 8) + "\n"; break;
        case 1: text += "        value: 0x" + std::to_string(1000 + i) + "\n"; break;
        case 2: text += "        value: 1\n        restrictions:\n            - '!BLE_ROLE_BROADCASTER'\n"; break;
        case 3: text += "        value: '\"ble_dev_" + std::to_string(i) + "\"'\n"; break;
        default: text += "        value: MYNEWT_VAL(OTHER_" + std::to_string(i) + ")\n"; break;
        }
    }
    text += "\nsyscfg.vals:\n    LOG_LEVEL: 1\n";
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
        std::ofstream(directory / "pkg.yml") << "pkg.name: module" << i << "\n";
    }
    std::ofstream(done_marker) << "ok";
}

// The shared tree of `files` files in the system's temporary directory,
// written by the first benchmark that needs it.
inline std::filesystem::path realistic_tree(int files) {
    const auto root = std::filesystem::temp_directory_path() / ("velmora-bench-tree-" + std::to_string(files));
    write_realistic_tree(root, files);
    return root;
}

}  // namespace velmora::bench
