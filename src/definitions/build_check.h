#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/keyed_hash.h"
#include "definitions/definition_check.h"
#include "definitions/restriction.h"
#include "definitions/syscfg_blocks.h"

// The parts of the check that judge the build a settings file describes.
namespace velmora {

DefinitionProblem make_problem(std::string_view kind, const std::string& rel_path, std::string setting,
                               std::string detail, std::string suggestion = {}, std::size_t line = 0);

using NameSet = std::unordered_set<std::string, KeyedTextHash, std::equal_to<>>;

// What the files marked required tell, and what is left to judge once the
// rest of the tree is read.
class BuildFindings {
public:
    // Reads the required files, in the order of the file statuses.
    BuildFindings(const std::filesystem::path& scan_directory, const BuildChoices& build);

    // The names the restrictions to judge mention whose values the header
    // would not hold: their defaults come from the rest of the tree.
    NameSet names_without_values() const;

    // The default of a name the header does not hold, from the first file in
    // the tree's order that defines it.
    void add_default(const std::string& name, std::string value) { defaults_.try_emplace(name, std::move(value)); }

    // Adds the build's problems to `problems`: those found while reading and
    // every restriction that does not hold.
    void finish(std::vector<DefinitionProblem>& problems);

private:
    struct PendingRestriction {
        std::string rel_path;
        std::string setting;  // empty for a package restriction
        std::string text;
        Restriction restriction;
    };
    void read_required_file(const std::string& rel_path, const SyscfgBlocks& blocks, const BuildChoices& build);

    std::vector<DefinitionProblem> problems_;
    std::unordered_map<std::string, std::vector<std::string>, KeyedTextHash, std::equal_to<>> defined_by_;
    std::vector<std::string> name_order_;
    std::unordered_map<std::string, std::string, KeyedTextHash, std::equal_to<>> header_values_;
    std::unordered_map<std::string, std::string, KeyedTextHash, std::equal_to<>> defaults_;
    std::vector<PendingRestriction> pending_;
};

// Adds a stale_override for each record of the file in `configurations` that
// marks a setting or holds a value, where no definitions block of the file
// defines that setting any more.
void check_stale_overrides(const SyscfgBlocks& blocks, const Json& configurations, const std::string& rel_path,
                           std::vector<DefinitionProblem>& problems);

}  // namespace velmora
