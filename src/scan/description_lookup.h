#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/position_index.h"
#include "common/result.h"
#include "definitions/definition_rules.h"

namespace velmora {

// What the description lookup found for one setting.
struct ConfigDescription {
    std::string description;   // the entry's description text
    std::string default_text;  // the value text of the entry's default
    std::string file;          // the syscfg.yml, relative to the searched directory
    DefinitionRules rules = {};  // choices, range, restrictions: only where read_definition_rules filled them
};

// Setting name to description, in the order the names were first met.
class ConfigDescriptions {
public:
    struct Item {
        std::string name;
        ConfigDescription description;
    };

    const ConfigDescription* find(std::string_view name) const;
    // Adds `name` unless it is known already; the first description stays.
    bool add_if_new(std::string name, ConfigDescription description);

    const std::vector<Item>& items() const { return items_; }
    // Reads each description's definition again in full from its file below
    // `root`, the directory searched, for its rules; each file is read once,
    // and one that cannot be read leaves its rules empty.
    void read_definition_rules(const std::filesystem::path& root);
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

private:
    std::vector<Item> items_;
    PositionIndex index_;  // positions by name hash; stays valid when copied or moved
};

// Looks every setting up in the syscfg.yml files below `working_directory`
// (the process working directory; never the scan directory), met in the
// search's depth-first order without sorting, each directory's own file
// first. The first definition of a name wins. A file that cannot be read, or
// has no or malformed definitions, is passed over silently; a failure of the
// search itself, other than a refusal for lack of permission, is the
// lookup's failure, and so is running out of memory while the results are
// gathered. Touches no shared state; runs on any thread.
// The files are read on `threads` threads (0: one per core); the result is the
// same on any number. Texts are kept as the setting index keeps them: each cut
// to summary_text_limit, and past setting_index_text_budget bytes in all the
// names alone.
Result<ConfigDescriptions> find_config_descriptions(const std::filesystem::path& working_directory,
                                                    unsigned threads = 0);

}  // namespace velmora
