#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace velmora {

// Where a relative path leads when taken below a directory.
struct PathBeneath {
    enum class Kind {
        inside,   // it leads to something within the directory
        missing,  // nothing is there, or where it leads cannot be told
        outside,  // absolute, with "..", or a link leads out of the directory
    };
    Kind kind = Kind::missing;
    // For `inside`: what it leads to, relative to the directory, with every
    // link resolved ("" for the directory itself). Two paths that lead to
    // this same text lead to one file.
    std::filesystem::path real;
};

// Follows `relative` below `directory` one name at a time, each opened
// relative to the directory before it without letting the system follow a
// link: a link's text is read from the link that was opened and walked in
// turn, and no ".." climbs above `directory`. Links that stay within the
// directory are followed, absolute ones too when they point into it. A path
// that leaves it before any link is followed (absolute, or with a ".."
// component) is `outside` without looking at the disk. A stored path is
// outside input (a committed settings file), and a link in the tree can be
// put in place while the program runs: nothing here ever reaches a file
// beyond the directory.
PathBeneath resolve_beneath(const std::filesystem::path& directory, const std::filesystem::path& relative);

// A file of a tree, found and read by one walk as resolve_beneath takes it,
// so that what is read is what was found: a file that is swapped for a link
// meanwhile is either read as it was or followed as that link.
struct FileBeneath {
    PathBeneath::Kind kind = PathBeneath::Kind::missing;
    // For `inside`: the file's bytes, or why they could not be read, as
    // read_file_bytes says it (a directory or FIFO is "not a regular file");
    // otherwise why it was not read. Failures name the path below the
    // directory.
    Result<std::string> bytes = Failure{};
};

FileBeneath read_file_beneath(const std::filesystem::path& directory, const std::filesystem::path& relative);

// Where the kernel opens a file beneath a directory in one call, reads let it
// (they do by default; tests turn it off to try the walk alone). Its answers
// are the walk's.
void let_kernel_open_beneath(bool allowed);

// Whether `directory` is `base` or lies below it, every link that exists
// resolved (a part that does not exist yet is taken as written). A settings
// file is outside input to CI: the scan directory it names is trusted only
// within its own folder.
bool lies_within(const std::filesystem::path& directory, const std::filesystem::path& base);

// Why a file of the tree was not read, as warnings say it.
inline constexpr std::string_view leads_out_of_scan_directory =
    "the path leads out of the scan directory; it was passed over";

}  // namespace velmora
