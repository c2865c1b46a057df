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
// alternatives never built together do. Each package's pkg.yml gives its type
// and its dependencies, so that a few targets pull in a few dozen packages as
// real targets do.
namespace velmora::bench {

inline std::string realistic_syscfg(int package, int settings = 20) {
    const std::string prefix = "PKG" + std::to_string(package) + "_";
    std::string text = "# Package " + std::to_string(package) + " settings\n\nsyscfg.defs:\n";
    if (package % 8 == 1)  // a board (see write_realistic_tree): every board defines these
        text +=
            "    BSP_FLASH_SIZE:\n        description: 'Flash size in bytes.'\n        value: 0x80000\n"
            "        restrictions: $notnull\n"
            "    BSP_UART_0_PIN_TX:\n        value: " +
            std::to_string(package % 32) + "\n";
    for (int i = 0; i < settings; ++i) {
        const std::string name = prefix + "SETTING_" + std::to_string(i);
        text += "    " + name + ":\n";
        text += "        description: >\n            Controls the " + std::to_string(i) +
                "th behaviour of this package; when changed the\n            stack has to be rebuilt.\n";
        switch (i % 10) {
            case 0:
                text += "        value: " + std::to_string(i * 8) + "\n        restrictions: $notnull\n";
                break;
            case 1:
                text += "        value: 0x" + std::to_string(1000 + i) + "\n";
                break;
            case 2:
                text += "        value: 1\n        restrictions:\n            - '!" + prefix + "SETTING_5 if " +
                        prefix + "SETTING_0'\n";
                break;
            case 3:
                text += "        value: '\"ble_dev_" + std::to_string(i) + "\"'\n";
                break;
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
                text += package % 2 == 0
                            ? "        value: HFXO\n        choices:\n            - LFXO\n            - HFXO\n"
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

inline const char* const tree_groups[] = {"apps", "hw/bsp", "hw/mcu", "net/ble/host", "sys", "kernel", "mgmt", "util"};

// The folder of package `index` of a generated tree, relative to its root.
inline std::string generated_package(int index) {
    return std::string(tree_groups[index % 8]) + "/pkg" + std::to_string(index / 8 % 50) + "/module" +
           std::to_string(index);
}

// The `k`th library of a generated tree: six of every eight packages are
// libraries (the others are an app and a board).
inline int library_index(int k) { return k / 6 * 8 + 2 + k % 6; }

// Libraries 0..95 are the core every other library builds on; core library k
// depends on core library k/2, so a build reaches the core's root in a few
// steps.
inline constexpr int core_libraries = 96;

// The pkg.yml of package `index` of a tree of `files` packages: an app needs
// six libraries spread over the tree, a board one core library, a library one
// core library and another while one of its settings holds, every library
// provides an API and the app requires one.
inline std::string generated_pkg_yml(int index, int files) {
    const int libraries = files / 8 * 6;
    std::string text = "pkg.name: module" + std::to_string(index) + "\npkg.type: ";
    if (index % 8 == 0) {
        text += "app\npkg.deps:\n";
        for (int m = 0; m < 6; ++m)
            text +=
                "    - \"@bench/" + generated_package(library_index((index / 8 * 37 + m * 911) % libraries)) + "\"\n";
        text += "pkg.req_apis:\n    - api" + std::to_string(library_index(0)) + "\n";
        // Every fourth app also needs an API nothing provides: a build of it
        // looks for providers through the whole tree.
        return index / 8 % 4 == 3 ? text + "    - absent_api\n" : text;
    }
    if (index % 8 == 1)
        return text + "bsp\npkg.deps: " + generated_package(library_index(index / 8 % core_libraries)) + "\n";
    const int k = index / 8 * 6 + index % 8 - 2;
    text += "lib\npkg.apis: api" + std::to_string(index) + "\n";
    if (k == 0) return text;
    text += "pkg.deps: " + generated_package(library_index(k < core_libraries ? k / 2 : k % core_libraries)) + "\n";
    if (k >= core_libraries)
        text += "pkg.deps.PKG" + std::to_string(index) + "_SETTING_1:\n    - " +
                generated_package(library_index(k * 7 % core_libraries)) + "\n";
    return text;
}

// Targets of a generated tree: target k builds the app of package 8k on the
// board of package 8k+1 (no syscfg.yml of their own, so the tree keeps its
// number of files).
inline constexpr int generated_targets = 4;

// Writes `files` syscfg.yml files under `root`, spread over nested
// directories (apps/, hw/bsp/, net/...), with their pkg.yml files, a
// compiler, and generated_targets targets below targets/, unless the tree is
// already there.
inline void write_realistic_tree(const std::filesystem::path& root, int files) {
    const auto done_marker = root / ".complete";
    if (std::filesystem::exists(done_marker)) return;
    std::filesystem::remove_all(root);
    for (int i = 0; i < files; ++i) {
        const auto directory = root / generated_package(i);
        std::filesystem::create_directories(directory / "src");
        std::ofstream(directory / "syscfg.yml") << realistic_syscfg(i);
        // Apps, boards and the rest weigh as their packages' types say in a build.
        std::ofstream(directory / "pkg.yml") << generated_pkg_yml(i, files);
        if (i % 8 == 1) std::ofstream(directory / "bsp.yml") << "bsp.compiler: compiler/arm-none-eabi\n";
    }
    std::filesystem::create_directories(root / "compiler/arm-none-eabi");
    std::ofstream(root / "compiler/arm-none-eabi/pkg.yml") << "pkg.type: compiler\n";
    for (int k = 0; k < generated_targets; ++k) {
        const auto directory = root / "targets" / ("t" + std::to_string(k));
        std::filesystem::create_directories(directory);
        std::ofstream(directory / "pkg.yml") << "pkg.type: target\n";
        std::ofstream(directory / "target.yml")
            << "target.app: " << generated_package(8 * k) << "\ntarget.bsp: " << generated_package(8 * k + 1) << "\n";
    }
    std::ofstream(done_marker) << "ok";
}

// The shared tree of `files` files in the system's temporary directory,
// written by the first benchmark that needs it.
inline std::filesystem::path realistic_tree(int files) {
    // The name changes with the files' shapes, so that a tree an earlier generator wrote is not reused.
    const auto root = std::filesystem::temp_directory_path() / ("velmora-bench-tree-v5-" + std::to_string(files));
    write_realistic_tree(root, files);
    return root;
}

}  // namespace velmora::bench
