#include "header/description_lookup.h"

#include <variant>

#include "editor/config_definitions.h"
#include "scan/config_search.h"
#include "scan/path_order.h"

namespace velmora {

const ConfigDescription* ConfigDescriptions::find(std::string_view name) const {
    const auto found = positions_.find(name);
    return found != positions_.end() ? &items_[found->second].description : nullptr;
}

bool ConfigDescriptions::add_if_new(std::string name, ConfigDescription description) {
    const auto [position, added] = positions_.try_emplace(name, items_.size());
    if (added) items_.push_back({std::move(name), std::move(description)});
    return added;
}

Result<ConfigDescriptions> find_config_descriptions(const std::filesystem::path& working_directory) {
    auto found = find_config_files(working_directory);
    if (!found) return found.failure();

    ConfigDescriptions descriptions;
    for (const auto& relative : *found) {
        const DefinitionsReading reading = read_config_definitions(working_directory / relative);
        const auto* definitions = std::get_if<ConfigDefinitions>(&reading);
        if (!definitions) continue;
        std::string file;  // made once per file, and only when it defines something new
        for (const auto& entry : *definitions) {
            if (!is_definition(entry.value) || descriptions.find(entry.name)) continue;
            if (file.empty()) file = relative_path_text(relative);
            // The value text is taken while the document is alive: a default
            // may refer to collections that only the document keeps.
            descriptions.add_if_new(entry.name,
                                    {description_text(entry.value), value_text(default_value(entry.value)), file});
        }
    }
    return descriptions;
}

}  // namespace velmora
