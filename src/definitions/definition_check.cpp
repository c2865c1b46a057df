/*
 * Reads the definitions of the syscfg files below a directory and collects their problems in two
 * stages. check_file looks at one file on its own and returns a FileFindings, touching no shared
 * state, so it can run on several threads. The second callback of check_definitions merges these
 * findings into common lists and a map from setting to files. What depends on the whole tree,
 * restrictions on names defined nowhere and names defined in several files, is judged only after
 * that merge, so these problems follow those of the single files in the result.
 */
#include "definitions/definition_check.h"

#include <unordered_map>

#include "common/keyed_hash.h"
#include "common/ordered_parallel.h"
#include "definitions/config_definitions.h"
#include "definitions/definition_rules.h"
#include "scan/path_order.h"
#include "scan/syscfg_search.h"
#include "state/config_overrides.h"

namespace velmora {
namespace {

// What one file contributes to the check.
struct FileFindings {
    std::vector<DefinitionProblem> problems;
    // A name repeated within the file stays repeated here; the merge in check_definitions drops
    // the repeat.
    std::vector<std::string> names;
    std::vector<std::pair<std::string, std::string>> restricted;  // setting, name it mentions
};

// A failed or malformed reading returns early with at most one problem and no names, so a
// restriction elsewhere that mentions a setting of this file ends up as unknown unless another
// file defines it.
FileFindings check_file(const std::filesystem::path& path, const std::string& rel_path, const Json& configurations) {
    FileFindings found;
    const auto reading = read_config_definitions(path);
    if (const auto* failure = std::get_if<Failure>(&reading)) {
        found.problems.push_back({problem_kind::unreadable, rel_path, {}, failure->description, {}});
        return found;
    }
    if (const auto* malformed = std::get_if<MalformedDefinitions>(&reading)) {
        // An empty "syscfg.defs:" defines nothing and is no fault of the tree.
        if (!malformed->empty)
            found.problems.push_back({problem_kind::unreadable, rel_path, {}, malformed->description, {}});
        return found;
    }
    const auto* definitions = std::get_if<ConfigDefinitions>(&reading);
    // The outcome left over is a file without definitions, which is no problem and contributes
    // nothing.
    if (!definitions) return found;
    const auto overrides = file_overrides(configurations, rel_path);
    for (const auto& entry : *definitions) {
        // An entry skipped here never reaches the names, so it neither satisfies a restriction nor
        // counts towards a duplicate.
        if (!is_definition(entry.value)) continue;
        const std::string name(entry.name);
        found.names.push_back(name);
        for (const auto& pair : entry.value.as_mapping()->entries()) {
            const std::string key = value_text(pair.key);
            if (const auto known = misspelt_definition_key(key))
                found.problems.push_back({problem_kind::misspelt_key, rel_path, name, key, std::string(*known)});
        }
        const DefinitionRules rules = definition_rules(entry.value);
        for (const auto& restriction : rules.restrictions)
            for (auto& restricted : restriction_names(restriction))
                found.restricted.emplace_back(name, std::move(restricted));
        // From here on only overridden values matter; the keys and restrictions have to be
        // gathered before this point because they count without an override too.
        if (!overrides || !rules.limits_values()) continue;
        const auto chosen = read_override(*overrides, name);
        if (!chosen || !chosen->value || chosen->value->empty()) continue;
        if (const auto allowed = allowed_values_if_outside(rules, *chosen->value))
            found.problems.push_back({problem_kind::value_outside, rel_path, name, *chosen->value, *allowed});
    }
    return found;
}

}  // namespace

Result<std::vector<DefinitionProblem>> check_definitions(const std::filesystem::path& scan_directory,
                                                         const Json& configurations, unsigned threads) {
    try {
        auto found = find_syscfg_files(scan_directory, {.threads = std::max(1u, threads)});
        if (!found) return found.failure();
        auto& relative_paths = *found;
        // Sorts in place before the work starts: both callbacks look a path up by the same index,
        // and the order decides which file counts as the first to define a name.
        sort_paths(relative_paths);

        std::vector<DefinitionProblem> problems;
        std::vector<std::pair<std::string, std::string>> restricted;  // file, then setting and name, in order
        std::vector<std::string> restricted_files;
        std::unordered_map<std::string, std::vector<std::string>, KeyedTextHash, std::equal_to<>> files_by_name;
        std::vector<std::string> name_order;
        run_in_order<FileFindings>(
            relative_paths.size(), std::max(1u, threads),
            [&](std::size_t index) {
                return check_file(scan_directory / relative_paths[index], relative_path_text(relative_paths[index]),
                                  configurations);
            },
            [&](std::size_t index, FileFindings file) {
                const std::string rel_path = relative_path_text(relative_paths[index]);
                for (auto& problem : file.problems) problems.push_back(std::move(problem));
                for (auto& name : file.names) {
                    auto& files = files_by_name[name];
                    if (files.empty()) name_order.push_back(name);
                    // One call merges one file, so a repeat within that file finds its own path at
                    // the back; comparing with the last element is enough to list a file once per
                    // name.
                    if (files.empty() || files.back() != rel_path) files.push_back(rel_path);
                }
                for (auto& pair : file.restricted) {
                    // Grows in step with the restricted pairs, so that one index finds both the
                    // file and its pair.
                    restricted_files.push_back(rel_path);
                    restricted.push_back(std::move(pair));
                }
            });

        // Has to wait for the merge of all files, since a restriction may name a setting that a
        // later file defines.
        for (std::size_t index = 0; index < restricted.size(); ++index) {
            const auto& [setting, name] = restricted[index];
            if (!files_by_name.contains(name))
                problems.push_back({problem_kind::unknown_restriction, restricted_files[index], setting, name, {}});
        }
        // Walks name_order because the map's iteration order is unspecified. A name defined in
        // files a, b and c is reported once, under a, with "b, c" as the other files.
        for (const auto& name : name_order) {
            const auto& files = files_by_name[name];
            if (files.size() < 2) continue;
            std::string others;
            for (std::size_t index = 1; index < files.size(); ++index) others += (others.empty() ? "" : ", ") + files[index];
            problems.push_back({problem_kind::duplicate_name, files.front(), name, {}, others});
        }
        return problems;
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

}  // namespace velmora
