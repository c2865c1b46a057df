/*
 * Turns the YAML files of a package folder into a PackageManifest. read_package_folder first has
 * read_package_file load pkg.yml through read_package_manifest, then uses the resulting priority
 * to decide whether target.yml and bsp.yml are opened too. Files are opened through
 * read_file_beneath, and a path leading out of the tree becomes a failure instead of being read.
 * Problems gather in the manifest's failures while the members already read are kept.
 */
#include "model/package_manifest.h"

#include <initializer_list>

#include "common/path_beneath.h"
#include "common/printable_text.h"
#include "definitions/syscfg_blocks.h"
#include "model/package_priority.h"
#include "yaml/yaml_composer.h"

namespace velmora {
namespace {

constexpr std::string_view type_key = "pkg.type";
constexpr std::string_view dependencies_key = "pkg.deps";
constexpr std::string_view apis_key = "pkg.apis";
constexpr std::string_view required_apis_key = "pkg.req_apis";
constexpr std::string_view target_app_key = "target.app";
constexpr std::string_view target_board_key = "target.bsp";
constexpr std::string_view board_compiler_key = "bsp.compiler";
constexpr std::string_view board_arch_key = "bsp.arch";

// Null is left out so that a key written without a value, such as "pkg.type:", counts as absent
// and not as text.
bool is_scalar(const YamlValue& value) { return !value.is_collection() && value.kind() != YamlKind::null; }

// A list of names, or one name written as text; empty items are no names.
std::vector<std::string> names_of(const YamlValue& value) {
    std::vector<std::string> names;
    const auto add = [&](const YamlValue& item) {
        if (!is_scalar(item)) return;
        std::string name = value_text(item);
        if (!name.empty()) names.push_back(std::move(name));
    };
    // Order and duplicates are kept. The list [a, "", [b], c] gives a and c: the empty text and
    // the nested list are dropped. A mapping given in place of a list reaches add() and yields no
    // names.
    if (const YamlSequence* items = value.as_sequence())
        for (const YamlValue& item : items->items) add(item);
    else
        add(value);
    return names;
}

// The top-level mapping of a YAML file's bytes; nothing when it has none.
// `document` keeps what the mapping points into.
const YamlMapping* top_mapping(std::string_view bytes, YamlDocument& document, std::vector<std::string>& failures,
                               std::string_view file_name) {
    // Read as the firmware's build reads a tree: a node with a local tag without it.
    auto loaded = load_yaml_document(bytes, tree_read_options);
    if (!loaded) {
        failures.push_back(std::string(file_name) + ": " + loaded.error());
        return nullptr;
    }
    // Moved to the caller before the mapping is taken, because the returned pointer refers into
    // the document and `loaded` ends with this function.
    document = std::move(*loaded);
    // No failure is recorded here, unlike for bytes that do not load: a file without a mapping
    // just has no members to offer.
    if (document.root.kind() != YamlKind::mapping) return nullptr;
    return document.root.as_mapping();
}

// A missing key, a null, a collection and an empty text all give nullopt, so a member that is set
// always holds non-empty text. list_build_choices relies on this when it tests whether target_app
// is set.
std::optional<std::string> text_member(const YamlMapping& top, std::string_view key) {
    const YamlValue* value = top.find(key);
    if (!value || !is_scalar(*value)) return std::nullopt;
    std::string text = value_text(*value);
    if (text.empty()) return std::nullopt;
    return text;
}

// The bytes of `folder`/`name` below `tree`, nothing when there is no such
// file. One that leads out of the tree is a failure and is not read.
std::optional<std::string> optional_file(const std::filesystem::path& tree, const std::filesystem::path& folder,
                                         std::string_view name, std::vector<std::string>& failures) {
    const auto relative = folder / name;
    FileBeneath file = read_file_beneath(tree, relative);
    switch (file.kind) {
        // Silent, because target.yml and bsp.yml are optional beside a pkg.yml.
        case PathBeneath::Kind::missing:
            return std::nullopt;
        case PathBeneath::Kind::outside:
            failures.push_back(quoted_path(relative) + " leads out of the scan directory");
            return std::nullopt;
        case PathBeneath::Kind::inside:
            break;
    }
    // The file is there but could not be read, which is reported, unlike a missing one.
    if (!file.bytes) {
        failures.push_back(file.bytes.error());
        return std::nullopt;
    }
    return std::move(*file.bytes);
}

// Pairs a key with the place its text goes. The pointer is not owned, so the manifest member
// behind it must outlive the read_small_file call.
struct WantedMember {
    std::string_view key;
    std::optional<std::string>* member;
};

// Reads the text members `wanted` names from `folder`/`name`, when it exists.
void read_small_file(const std::filesystem::path& tree, const std::filesystem::path& folder, std::string_view name,
                     std::initializer_list<WantedMember> wanted, std::vector<std::string>& failures) {
    const auto bytes = optional_file(tree, folder, name, failures);
    if (!bytes) return;
    YamlDocument document;
    // With a mapping, each wanted member is assigned, to nullopt when its key is absent; without
    // one, the members keep the values they had.
    if (const YamlMapping* top = top_mapping(*bytes, document, failures, name))
        for (const WantedMember& one : wanted) *one.member = text_member(*top, one.key);
}

}  // namespace

// Walks the mapping once in document order. Members whose keys do not occur keep what `manifest`
// held before, and conditional dependencies are appended, so callers pass a fresh manifest. An
// exception ends the walk but leaves the members read up to then.
void read_package_manifest(std::string_view bytes, PackageManifest& manifest) {
    try {
        // Read as the firmware's build reads a tree: a node with a local tag without it.
        auto loaded = load_yaml_document(bytes, tree_read_options);
        if (!loaded) {
            manifest.failures.push_back(std::string(package_file_name) + ": " + loaded.error());
            // Kept without the file name that the entry in `failures` carries, as it is already
            // known to concern pkg.yml.
            manifest.package_file_failure = loaded.error();
            return;
        }
        const YamlMapping* top = loaded->root.kind() == YamlKind::mapping ? loaded->root.as_mapping() : nullptr;
        if (!top) return;
        for (const auto& [key, value] : *top) {
            if (key.kind() != YamlKind::text) continue;
            const std::string_view name = key.as_text();
            if (name == type_key) {
                if (is_scalar(value)) manifest.type = value_text(value);
                // Derived from the stored type and not from the value, so in a fresh manifest a
                // type written as a list leaves the type empty and the priority at lib.
                manifest.priority = priority_of_type(manifest.type);
            } else if (name == apis_key) {
                manifest.apis = names_of(value);
            } else if (name == required_apis_key) {
                manifest.required_apis = names_of(value);
            } else if (const auto condition = block_condition(name, dependencies_key); condition) {
                // An empty condition is the plain dependencies key, whose names apply without a
                // test.
                if (condition->empty()) {
                    manifest.dependencies = names_of(value);
                    continue;
                }
                ConditionalDependencies conditional{std::string(*condition), std::nullopt, names_of(value)};
                const std::string_view expression = condition_expression(*condition);
                // A condition that does not parse is still stored below with its names, only with
                // `parsed` left empty, so consumers must check `parsed` before evaluating it.
                if (auto parsed = Expression::parse(expression))
                    conditional.parsed = std::move(*parsed);
                else
                    manifest.failures.push_back("condition '" + std::string(expression) + "': " + parsed.error());
                manifest.conditional_dependencies.push_back(std::move(conditional));
            }
        }
    } catch (const std::exception& error) {
        manifest.failures.push_back(failure_of(error).description);
        manifest.package_file_failure = manifest.failures.back();
    }
}

PackageManifest read_package_file(const std::filesystem::path& tree, const std::filesystem::path& folder) {
    PackageManifest manifest;
    const auto relative = folder / package_file_name;
    const FileBeneath file = read_file_beneath(tree, relative);
    switch (file.kind) {
        // The default manifest is returned: an empty type, priority lib and no failure.
        case PathBeneath::Kind::missing:
            break;
        case PathBeneath::Kind::outside:
            manifest.failures.push_back(quoted_path(relative) + " leads out of the scan directory");
            manifest.package_file_failure = "the path leads out of the scan directory";
            break;
        case PathBeneath::Kind::inside:
            if (file.bytes) {
                read_package_manifest(*file.bytes, manifest);
            } else {
                manifest.failures.push_back(file.bytes.error());
                manifest.package_file_failure = file.bytes.error();
            }
            break;
    }
    return manifest;
}

PackageManifest read_package_folder(const std::filesystem::path& tree, const std::filesystem::path& folder,
                                    bool by_type) {
    // Declared outside the try so that an exception while reading target.yml or bsp.yml still
    // returns what pkg.yml gave.
    PackageManifest manifest;
    try {
        manifest = read_package_file(tree, folder);
        // This must follow the read of pkg.yml, which sets the priority. With by_type, a package
        // of type "app" opens neither extra file; without it, both are tried whatever the type.
        if (!by_type || manifest.priority == PackagePriority::target)
            read_small_file(tree, folder, target_file_name,
                            {{target_app_key, &manifest.target_app}, {target_board_key, &manifest.target_board}},
                            manifest.failures);
        if (!by_type || manifest.priority == PackagePriority::bsp)
            read_small_file(tree, folder, board_file_name,
                            {{board_compiler_key, &manifest.board_compiler}, {board_arch_key, &manifest.board_arch}},
                            manifest.failures);
    } catch (const std::exception& error) {
        manifest.failures.push_back(failure_of(error).description);
    }
    return manifest;
}

}  // namespace velmora
