#include "header/description_lookup.h"

#include <variant>

#include "common/keyed_hash.h"
#include "common/ordered_parallel.h"
#include "editor/config_definitions.h"
#include "scan/config_search.h"
#include "scan/path_order.h"

namespace velmora {
namespace {

std::size_t name_hash(std::string_view name) { return static_cast<std::size_t>(keyed_hash(name)); }

// What one file offers the lookup: its definitions in document order, with
// the texts taken while the document is alive (a default may refer to
// collections that only the document keeps). Nothing for any other outcome,
// and nothing when memory runs out on the way: such a file is passed over
// like any file that cannot be read.
std::vector<ConfigDescriptions::Item> file_descriptions(const std::filesystem::path& root,
                                                        const std::filesystem::path& relative) noexcept {
    try {
        std::vector<ConfigDescriptions::Item> items;
        const DefinitionsReading reading = read_config_definitions(root / relative);
        const auto* definitions = std::get_if<ConfigDefinitions>(&reading);
        if (!definitions) return items;
        const std::string file = relative_path_text(relative);
        items.reserve(definitions->size());
        for (const auto& entry : *definitions) {
            if (!is_definition(entry.value)) continue;
            items.push_back(
                {entry.name, {description_text(entry.value), value_text(default_value(entry.value)), file}});
        }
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
        auto found = find_config_files(working_directory);
        if (!found) return found.failure();
        const auto& files = *found;
        // Files are read in parallel but taken in the search's order, so the
        // first definition met is the one a single pass would keep.
        run_in_order<std::vector<ConfigDescriptions::Item>>(
            files.size(), threads == 0 ? every_core() : threads,
            [&](std::size_t index) { return file_descriptions(working_directory, files[index]); },
            [&](std::size_t, std::vector<ConfigDescriptions::Item>&& items) {
                for (auto& item : items) descriptions.add_if_new(std::move(item.name), std::move(item.description));
            });
    } catch (const std::exception& error) {
        return failure_of(error);
    }
    return descriptions;
}

}  // namespace velmora
