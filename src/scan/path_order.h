#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// Orders relative paths component by component (directory names, then the
// file name), each compared by its path_order_key: in lower case where file
// names ignore case, by code point elsewhere. A path whose components lead the other's comes first, so
// "apps/syscfg.yml" sorts before "apps-ext/syscfg.yml". Stable.
void sort_paths(std::vector<std::filesystem::path>& paths);

// The text of a relative path: its components joined by the platform's separator.
std::string relative_path_text(const std::filesystem::path& relative);

// The components of a relative path's text, split at the platform's separator.
std::vector<std::string> path_components(const std::string& relative_text);

// The leading components that all paths share, compared as exact text, the
// file name included; nothing when the first components already differ or
// the list is empty.
std::optional<std::vector<std::string>> common_path_prefix(const std::vector<std::string>& relative_texts);

// Whether a stored relative path can lead out of the directory it is taken
// relative to: it is absolute (or has a root name) or has a ".." component.
// A scan never makes such a path; a hand-edited settings file can.
bool leaves_its_directory(const std::filesystem::path& relative);

// The path shown in the file list: the relative path without the prefix's
// components, "." when none remains, the whole path without a prefix.
std::string shown_path(const std::string& relative_text, const std::optional<std::vector<std::string>>& prefix);

}  // namespace velmora
