#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace velmora::testing {

// A fresh directory under the system's temporary directory, removed with its
// content when the object goes away.
class TempDir {
public:
    TempDir() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("velmora-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        // Trees deeper than the longest path the system accepts need rm,
        // which walks them level by level.
        if (error) (void)!std::system(("rm -rf '" + path_.string() + "'").c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Builds below `root` a chain of `levels` directories named by `name_length`
// bytes, by default one whose full path is longer than the system accepts,
// with a syscfg.yml at the bottom that no search can reach. Each level is
// created from the one above, as one long path cannot be.
inline void make_too_long_path(const std::filesystem::path& root, int levels = 25, std::size_t name_length = 200) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(root);
    const std::string name(name_length, 'd');
    for (int level = 0; level < levels; ++level) {
        std::filesystem::create_directory(name);
        std::filesystem::current_path(name);
    }
    std::ofstream("syscfg.yml") << "syscfg.defs:\n  TOO_DEEP: {value: 1}\n";
    std::filesystem::current_path(previous);
}

}  // namespace velmora::testing
