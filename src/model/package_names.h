#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The folder below a project's root that holds its other repositories:
// "@REPO/path" names repos/REPO/path when the tree itself has no such package.
inline constexpr std::string_view repositories_folder = "repos";

// The repository of a package folder (relative to the scan directory):
// "repos/X" for a folder below repos/X/, empty for the tree's own.
std::string repository_of(std::string_view folder);

// The package a dependency name written by the package at `naming_folder`
// stands for: its folder relative to `scan_directory`, in the scan's form of
// relative paths. "@REPO/path" is path in the tree itself when path/pkg.yml
// is there, else repos/REPO/path; a bare path lies in the naming package's
// repository. Nothing when no pkg.yml is there, or when the name would lead
// out of the scan directory (an absolute path, a ".." component, a link
// leading out): such a name is never guessed.
std::optional<std::string> resolve_package_name(const std::filesystem::path& scan_directory,
                                                std::string_view naming_folder, std::string_view name);

// The folder of a package named from outside any package (a target or an app
// the user gives), with the same care; nothing when it holds no pkg.yml.
std::optional<std::string> package_folder(const std::filesystem::path& scan_directory, std::string_view folder);

}  // namespace velmora
