#include "scan/syscfg_search.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <system_error>

#include "common/directory_listing.h"
#include "common/ordered_parallel.h"
#include "common/printable_text.h"

namespace velmora {
namespace {

// A directory that may not be listed, or whose path is longer than the
// system accepts (a deep chain of long names), is passed over: the rest of
// the tree is still worth reading.
bool is_passed_over(const std::error_code& error) {
    return error == std::errc::permission_denied || error == std::errc::operation_not_permitted ||
           error == std::errc::filename_too_long;
}

// Directories deeper than this within one subtree are opened by their whole
// path, so that even many threads in a very deep tree cannot use up the
// process's open files.
constexpr std::size_t max_open_depth = 16;
constexpr unsigned max_search_threads = 16;
// Before the subtrees are shared out, the top levels are listed until there
// are this many per thread (or these many levels were listed).
constexpr std::size_t subtrees_per_thread = 8;
constexpr int max_shared_levels = 3;

// One place in the search's order: a found file, a directory whose whole
// subtree is still to be searched, or the failure the search stops at.
struct Place {
    enum class Kind { file, subtree, failure } kind;
    std::filesystem::path relative;
    std::string failure;
};

// Lists one directory below `root` into `listed` and tells the failure that
// ends the search, if any. `listed.error` is left set for a directory that
// is passed over; `listed.has_wanted` tells whether it has the file.
std::optional<std::string> list_one(const std::filesystem::path& root, const std::filesystem::path& relative,
                                    std::string_view file_name, const DirectoryHandle* parent,
                                    const SearchOptions& options, ListedDirectory& listed) {
    // The whole path only when the system needs it, or a message or the
    // test hook does: inside an open parent the name is enough.
    const auto directory = [&] { return relative.empty() ? root : root / relative; };
    listed = list_directory(parent, parent ? relative.filename() : directory(), file_name);
    if (listed.error) {
        if (listed.failed_testing)
            return "cannot test " + quoted_path(directory() / file_name) + ": " + listed.error.message();
        if (!is_passed_over(listed.error))
            return "cannot list " + quoted_path(directory()) + ": " + listed.error.message();
        return std::nullopt;
    }
    if (options.after_listing) options.after_listing(directory());
    return std::nullopt;
}

// Searches the subtree of `start` (not yet listed) depth first, without
// recursion: a deep tree cannot exhaust the stack.
Result<std::vector<std::filesystem::path>> search_subtree(const std::filesystem::path& root,
                                                          const std::filesystem::path& start,
                                                          std::string_view file_name, const SearchOptions& options) {
    struct OpenLevel {
        std::filesystem::path relative;
        ListedDirectory listed;
        std::size_t next = 0;  // its next subdirectory to enter
    };
    std::vector<std::filesystem::path> found;
    std::vector<OpenLevel> levels;
    const auto enter = [&](const DirectoryHandle* parent,
                           std::filesystem::path relative) -> std::optional<std::string> {
        ListedDirectory listed;
        auto failure = list_one(root, relative, file_name, parent, options, listed);
        if (listed.has_wanted) found.push_back(relative / file_name);
        if (failure) return failure;
        if (listed.error) return std::nullopt;  // passed over
        if (levels.size() >= max_open_depth) listed.handle.close();
        levels.push_back({std::move(relative), std::move(listed)});
        return std::nullopt;
    };

    if (auto failure = enter(nullptr, start)) return Failure{*failure};
    while (!levels.empty()) {
        OpenLevel& level = levels.back();
        if (level.next == level.listed.subdirectories.size()) {
            levels.pop_back();
            continue;
        }
        auto relative = level.relative / level.listed.subdirectories[level.next++];
        const DirectoryHandle* parent = level.listed.handle.is_open() ? &level.listed.handle : nullptr;
        if (auto failure = enter(parent, std::move(relative))) return Failure{*failure};
    }
    return found;
}

// Lists the top levels breadth first until there are enough subtrees to share
// out, keeping every file, subtree and failure in its depth-first place.
std::vector<Place> share_out(const std::filesystem::path& root, std::string_view file_name, const SearchOptions& options,
                             unsigned threads) {
    std::vector<Place> places{{Place::Kind::subtree, {}, {}}};
    for (int level = 0; level < max_shared_levels; ++level) {
        const auto subtrees = std::count_if(places.begin(), places.end(),
                                            [](const Place& place) { return place.kind == Place::Kind::subtree; });
        if (subtrees == 0 || static_cast<std::size_t>(subtrees) >= subtrees_per_thread * threads) break;
        std::vector<Place> expanded;
        for (auto& place : places) {
            if (place.kind != Place::Kind::subtree) {
                expanded.push_back(std::move(place));
                continue;
            }
            ListedDirectory listed;
            auto failure = list_one(root, place.relative, file_name, nullptr, options, listed);
            if (listed.has_wanted) expanded.push_back({Place::Kind::file, place.relative / file_name, {}});
            if (failure) {
                expanded.push_back({Place::Kind::failure, {}, std::move(*failure)});
                continue;
            }
            if (listed.error) continue;  // passed over
            for (const auto& name : listed.subdirectories)
                expanded.push_back({Place::Kind::subtree, place.relative / name, {}});
        }
        places = std::move(expanded);
    }
    return places;
}

}  // namespace

Status require_scan_directory(const std::filesystem::path& directory) {
    std::error_code error;
    const auto status = std::filesystem::status(directory, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return Failure{"the directory " + quoted_path(directory) + " does not exist"};
    if (error) return Failure{"cannot reach " + quoted_path(directory) + ": " + error.message()};
    if (status.type() != std::filesystem::file_type::directory)
        return Failure{quoted_path(directory) + " is not a directory"};
    return success();
}

Result<std::vector<std::filesystem::path>> find_files_named(const std::filesystem::path& root, std::string_view file_name,
                                                            const SearchOptions& options) {
    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) return std::vector<std::filesystem::path>{};
    const unsigned threads = std::clamp(options.threads, 1u, max_search_threads);
    if (threads == 1) return search_subtree(root, {}, file_name, options);

    const std::vector<Place> places = share_out(root, file_name, options, threads);
    std::vector<std::filesystem::path> found;
    std::optional<Failure> failure;
    std::atomic<bool> stopped{false};  // no new subtree once a failure is known
    run_in_order<Result<std::vector<std::filesystem::path>>>(
        places.size(), threads,
        [&](std::size_t index) -> Result<std::vector<std::filesystem::path>> {
            const Place& place = places[index];
            if (place.kind != Place::Kind::subtree || stopped.load()) return std::vector<std::filesystem::path>{};
            try {
                return search_subtree(root, place.relative, file_name, options);
            } catch (const std::exception& thrown) {
                return failure_of(thrown);
            }
        },
        [&](std::size_t index, Result<std::vector<std::filesystem::path>> searched) {
            if (failure) return;
            const Place& place = places[index];
            if (place.kind == Place::Kind::failure) searched = Failure{place.failure};
            if (!searched) {
                failure = searched.failure();
                stopped.store(true);
                return;
            }
            if (place.kind == Place::Kind::file) found.push_back(place.relative);
            std::move(searched->begin(), searched->end(), std::back_inserter(found));
        });
    if (failure) return *failure;
    return found;
}

}  // namespace velmora
