#include "model/package_names.h"

#include "common/path_beneath.h"
#include "model/package_priority.h"
#include "scan/path_order.h"

namespace velmora {

std::string repository_of(std::string_view folder) {
    const auto components = path_components(std::string(folder));
    if (components.size() < 3 || components[0] != repositories_folder) return {};
    return relative_path_text(std::filesystem::path(components[0]) / components[1]);
}

std::optional<std::string> package_folder(const std::filesystem::path& scan_directory, std::string_view folder) {
    const std::filesystem::path written{std::string(folder)};
    if (written.empty() || leaves_its_directory(written)) return std::nullopt;
    // "a/./b/" and "a/b" are one package: its identity is the plain form.
    std::filesystem::path plain;
    for (const auto& component : written.lexically_normal())
        if (!component.empty() && component != ".") plain /= component;
    if (plain.empty()) return std::nullopt;
    // The folder itself must lie within the tree, not only its pkg.yml: the
    // package's other files are read from it.
    for (const auto& part : {plain, plain / package_file_name})
        if (resolve_beneath(scan_directory, part).kind != PathBeneath::Kind::inside) return std::nullopt;
    return relative_path_text(plain);
}

std::optional<std::string> resolve_package_name(const std::filesystem::path& scan_directory,
                                                std::string_view naming_folder, std::string_view name) {
    if (!name.starts_with('@')) {
        const std::string repository = repository_of(naming_folder);
        if (repository.empty()) return package_folder(scan_directory, name);
        return package_folder(scan_directory,
                              relative_path_text(std::filesystem::path(repository) / std::string(name)));
    }
    const auto slash = name.find('/');
    if (slash == std::string_view::npos || slash == 1) return std::nullopt;
    const std::string_view repository = name.substr(1, slash - 1);
    const std::string_view path = name.substr(slash + 1);
    // A repository name is one folder name: "@../x" or "@a/b" forms must not pick another folder.
    if (repository == "." || repository == ".." || repository.find('\\') != std::string_view::npos) return std::nullopt;
    if (auto own = package_folder(scan_directory, path)) return own;
    return package_folder(scan_directory, relative_path_text(std::filesystem::path(std::string(repositories_folder)) /
                                                             std::string(repository) / std::string(path)));
}

}  // namespace velmora
