#pragma once

#include <filesystem>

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

}  // namespace velmora
