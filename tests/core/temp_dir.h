#pragma once

#include <cstdlib>
#include <filesystem>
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

}  // namespace velmora::testing
