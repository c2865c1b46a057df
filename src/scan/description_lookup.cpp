#include "scan/description_lookup.h"

#include <map>
#include <variant>

#include "common/keyed_hash.h"
#include "common/ordered_parallel.h"
#include "common/path_beneath.h"
#include "definitions/config_definitions.h"
#include "definitions/config_summary.h"
#include "scan/path_order.h"
#include "scan/setting_index.h"
#include "scan/syscfg_search.h"

namespace velmora {
namespace {

std::size_t name_hash(std::string_view name) { return static_cast<std::size_t>(keyed_hash(name)); }

// What one file offers the lookup: each setting it defines, in document
// order, read as the scan reads it for its find index. Nothing for any other
// outcome, and nothing when memory runs out on the way: such a file is passed
// over like any file that cannot be read.
std::vector<ConfigDescriptions::Item> file_descriptions(const std::filesystem::path& root,
                                                        const std::filesystem::path& relative) noexcept {
    try {
        // A link out of the tree is passed over, as an unreadable file is.
        const FileBeneath found = read_file_beneath(root, relative);
        if (found.kind != PathBeneath::Kind::inside || !found.bytes) return {};
        FileSettings read = summarize_config_bytes(*found.bytes);
        std::vector<ConfigDescriptions::Item> items;
        if (read.settings.empty()) return items;
        const std::string file = relative_path_text(relative);
        items.reserve(read.settings.size());
        read.settings.for_each([&](std::string_view name, std::string_view description, std::string_view default_text) {
            items.push_back({std::string(name), {std::string(description), std::string(default_text), file}});
        });
        return items;
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

const ConfigDescription* ConfigDescriptions::find(std::string_view name) const {
    const auto position =
        index_.find(name_hash(name), [&](std::uint32_t candidate) { return items_[candidate].name == name; });
    return position ? &items_[*position].description : nullptr;
}

void ConfigDescriptions::read_definition_rules(const std::filesystem::path& root) {
    std::map<std::string, std::vector<Item*>> by_file;
    for (Item& item : items_) by_file[item.description.file].push_back(&item);
    for (const auto& [file, items] : by_file) {
        const FileBeneath found = read_file_beneath(root, std::filesystem::path(file));
        if (found.kind != PathBeneath::Kind::inside || !found.bytes) continue;
        const DefinitionsReading reading = read_config_definitions_from_bytes(*found.bytes, tree_read_options);
        const auto* definitions = std::get_if<ConfigDefinitions>(&reading);
        if (!definitions) continue;
        for (Item* item : items)
            if (const YamlValue* definition = definitions->find(item->name))
                item->description.rules = definition_rules(*definition);
    }
}

bool ConfigDescriptions::add_if_new(std::string name, ConfigDescription description) {
    const std::size_t hash = name_hash(name);
    if (index_.find(hash, [&](std::uint32_t candidate) { return items_[candidate].name == name; })) return false;
    items_.push_back({std::move(name), std::move(description)});
    index_.insert(hash, static_cast<std::uint32_t>(items_.size() - 1));
    return true;
}

Result<ConfigDescriptions> find_config_descriptions(const std::filesystem::path& working_directory, unsigned threads) {
    ConfigDescriptions descriptions;
    try {
        auto found = find_syscfg_files(working_directory, {.threads = threads == 0 ? every_core() : threads});
        if (!found) return found.failure();
        const auto& files = *found;
        std::size_t kept_bytes = 0;
        // Files are read in parallel but taken in the search's order, so the
        // first definition met is the one a single pass would keep.
        run_in_order<std::vector<ConfigDescriptions::Item>>(
            files.size(), threads == 0 ? every_core() : threads,
            [&](std::size_t index) { return file_descriptions(working_directory, files[index]); },
            [&](std::size_t, std::vector<ConfigDescriptions::Item>&& items) {
                for (auto& item : items) {
                    // The setting index's budget: past it, names only.
                    ConfigDescription& description = item.description;
                    const std::size_t bytes =
                        item.name.size() + description.description.size() + description.default_text.size();
                    if (kept_bytes + bytes > setting_index_text_budget) {
                        description.description.clear();
                        description.default_text.clear();
                    }
                    const std::size_t size =
                        item.name.size() + description.description.size() + description.default_text.size();
                    if (descriptions.add_if_new(std::move(item.name), std::move(description))) kept_bytes += size;
                }
            });
    } catch (const std::exception& error) {
        return failure_of(error);
    }
    return descriptions;
}

}  // namespace velmora
