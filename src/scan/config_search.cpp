#include "scan/config_search.h"

#include <system_error>

namespace velmora {
namespace {

bool is_permission_error(const std::error_code& error) {
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted;
}

// Whether `path` exists, following symbolic links. Only a refusal for lack of
// permission and the ordinary "not there" answers count as absent; anything
// else is a failure of the search.
Result<bool> config_file_exists(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!error) return status.type() != std::filesystem::file_type::not_found;
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory ||
        error == std::errc::too_many_symbolic_link_levels || is_permission_error(error))
        return false;
    return Failure{"cannot test '" + path.string() + "': " + error.message()};
}

struct PendingDirectory {
    std::filesystem::path relative;
};

}  // namespace

Result<std::vector<std::filesystem::path>> find_config_files(const std::filesystem::path& root,
                                                             const AfterListing& after_listing) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) return found;

    // Depth first without recursion: a deep tree cannot exhaust the stack.
    std::vector<PendingDirectory> pending{{std::filesystem::path()}};
    std::vector<std::filesystem::path> subdirectories;
    while (!pending.empty()) {
        const auto relative = std::move(pending.back().relative);
        pending.pop_back();
        const auto directory = relative.empty() ? root : root / relative;

        const auto candidate = directory / config_file_name;
        auto exists = config_file_exists(candidate);
        if (!exists) return exists.failure();
        if (*exists) found.push_back(relative / config_file_name);

        subdirectories.clear();
        std::filesystem::directory_iterator entries(directory, error);
        if (error) {
            if (is_permission_error(error)) continue;
            return Failure{"cannot list '" + directory.string() + "': " + error.message()};
        }
        for (const auto end = std::filesystem::directory_iterator(); entries != end; entries.increment(error)) {
            if (error) break;
            // The entry's own type, not its target's: a symbolic link to a
            // directory is not entered. Both answers come with the listing,
            // without a system call, where the file system reports types.
            std::error_code type_error;
            if (!entries->is_symlink(type_error) && entries->is_directory(type_error))
                subdirectories.push_back(entries->path().filename());
        }
        if (error) {
            if (is_permission_error(error)) continue;
            return Failure{"cannot list '" + directory.string() + "': " + error.message()};
        }
        if (after_listing) after_listing(directory);
        // Pushed in reverse so they are visited in listing order.
        for (auto it = subdirectories.rbegin(); it != subdirectories.rend(); ++it)
            pending.push_back({relative / *it});
    }
    return found;
}

}  // namespace velmora
