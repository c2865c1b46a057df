#pragma once

#include <filesystem>
#include <string_view>

namespace velmora {

// Where a stored relative path leads when taken below a directory.
struct PathBeneath {
    enum class Kind {
        inside,   // `path` is the file, every link resolved, within the directory
        missing,  // nothing is there, or where it leads cannot be told
        outside,  // absolute, with "..", or a link leads out of the directory
    };
    Kind kind = Kind::missing;
    std::filesystem::path path;  // set for `inside` only
};

// Resolves `relative` below `directory`, following links, and tells whether
// the file it reaches lies within `directory` (also reached through links).
// A path that leaves it before any link is followed (absolute, or with a
// ".." component) is `outside` without looking at the disk. Reading the
// returned path, rather than the joined one, reads the file that was checked.
// The scan lists a syscfg.yml that is a link to a file elsewhere; a stored
// path is outside input (a committed settings file) and must not make the
// program read files elsewhere, so here such a link counts as outside.
PathBeneath resolve_beneath(const std::filesystem::path& directory, const std::filesystem::path& relative);

// Where a file that the tree's search found below `directory` leads. The
// search enters no link to a directory, so only the file itself can be a
// link; one that leads out of `directory` is `outside`, and every reader of a
// tree (scan, check, finder, lookup) lists it with a warning and never reads
// it, as a build does with a stored path. Checks the disk once for a file
// that is no link.
PathBeneath locate_found_file(const std::filesystem::path& directory, const std::filesystem::path& relative);

// Whether `directory` is `base` or lies below it, every link that exists
// resolved (a part that does not exist yet is taken as written). A settings
// file is outside input to CI: the scan directory it names is trusted only
// within its own folder.
bool lies_within(const std::filesystem::path& directory, const std::filesystem::path& base);

// Why a file of the tree was not read, as warnings say it.
inline constexpr std::string_view leads_out_of_scan_directory =
    "the path leads out of the scan directory; it was passed over";

}  // namespace velmora
