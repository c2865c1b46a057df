#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Builds below `root` a chain of directories whose full path is longer than
// the system accepts, so that the search meets a failure other than a refusal.
inline void make_too_long_path(const std::filesystem::path& root) {
    const std::string name(200, 'd');
    int directory = ::open(root.c_str(), O_DIRECTORY);
    for (int level = 0; level < 25 && directory >= 0; ++level) {
        ::mkdirat(directory, name.c_str(), 0755);
        const int next = ::openat(directory, name.c_str(), O_DIRECTORY);
        ::close(directory);
        directory = next;
    }
    if (directory >= 0) ::close(directory);
}

}  // namespace velmora::testing
