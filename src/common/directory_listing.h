#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace velmora {

// A directory held open during a search, so that its subdirectories are
// opened relative to it instead of the system resolving every whole path
// again. Closed when it goes.
class DirectoryHandle {
public:
    DirectoryHandle() = default;
    explicit DirectoryHandle(std::intptr_t native) : native_(native) {}
    ~DirectoryHandle() { close(); }
    DirectoryHandle(DirectoryHandle&& other) noexcept : native_(other.native_) { other.native_ = -1; }
    DirectoryHandle& operator=(DirectoryHandle&& other) noexcept;
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;

    bool is_open() const { return native_ >= 0; }
    std::intptr_t native() const { return native_; }
    void close();

private:
    std::intptr_t native_ = -1;
};

// What a search learns from one directory in one listing.
struct ListedDirectory {
    // Its subdirectories, in the order the file system lists them; symbolic
    // links to directories are not among them.
    std::vector<std::string> subdirectories;
    // Whether the wanted name exists there, following symbolic links (a
    // dangling link does not).
    bool has_wanted = false;
    DirectoryHandle handle;  // still open, for opening the subdirectories
    // The first failure: the directory could not be opened or listed, or,
    // with `failed_testing`, the wanted name could not be tested.
    std::error_code error;
    bool failed_testing = false;
};

// Opens and lists `path`: a name inside `parent` when one is given and open,
// otherwise a whole path.
ListedDirectory list_directory(const DirectoryHandle* parent, const std::filesystem::path& path,
                               std::string_view wanted);

}  // namespace velmora
