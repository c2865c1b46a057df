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

}  // namespace velmora::testing
