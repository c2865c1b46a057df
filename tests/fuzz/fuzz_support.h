#pragma once

// What the fuzzers share: a check that stops the run, inputs cut into parts,
// and a scratch tree of two package folders.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace velmora::fuzz {

// A broken promise stops the run, so that the fuzzer keeps the input.
inline void check(bool condition) {
    if (!condition) std::abort();
}

// The part of `bytes` before the next separator line, taken off the front.
inline std::string_view take_part(std::string_view& bytes) {
    constexpr std::string_view separator = "\n---\n";
    const auto at = bytes.find(separator);
    const std::string_view part = bytes.substr(0, at);
    bytes = at == std::string_view::npos ? std::string_view() : bytes.substr(at + separator.size());
    return part;
}

// Two package folders, a/ and b/, below a directory of this process's own,
// removed when the fuzzer ends.
class ScratchTree {
public:
    explicit ScratchTree(std::string_view name)
        : root_(std::filesystem::temp_directory_path() /
                ("velmora-fuzz-" + std::string(name) + "-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(root_ / "a");
        std::filesystem::create_directories(root_ / "b");
    }
    ~ScratchTree() {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    ScratchTree(const ScratchTree&) = delete;
    ScratchTree& operator=(const ScratchTree&) = delete;

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace velmora::fuzz
