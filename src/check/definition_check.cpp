/*
 * Checks a tree of definition files in two phases, because a restriction may name a setting that
 * another file defines. Each file is first judged alone into a FileFindings, which carries its
 * problems, hashes of the names it defines and the names its restrictions mention. The merge
 * gathers these into shared containers, and the mentions are looked up only after the last file is
 * in. With a build, the build's own problems are added next. The finished list is then split into
 * errors and warnings.
 */
#include "check/definition_check.h"

#include <algorithm>
#include <unordered_set>

#include "check/build_check.h"
#include "common/keyed_hash.h"
#include "common/ordered_parallel.h"
#include "common/path_beneath.h"
#include "definitions/config_definitions.h"
#include "definitions/definition_rules.h"
#include "definitions/expression.h"
#include "definitions/syscfg_blocks.h"
#include "scan/path_order.h"
#include "scan/syscfg_search.h"
#include "state/config_overrides.h"

namespace velmora {
namespace {

// What one file contributes to the check of the tree.
struct FileFindings {
    std::vector<DefinitionProblem> problems;
    // Later steps ask only whether a name is present, so its hash is kept in place of the text.
    // Definitions and lookups must therefore both go through keyed_hash.
    std::vector<std::uint64_t> name_hashes;  // of every name it defines, conditional blocks included
    struct Mention {
        std::string setting;  // empty for a package restriction
        std::string name;
    };
    std::vector<Mention> mentions;  // names its restrictions mention
};

// Serves both a setting's restrictions and, with an empty `setting`, a package's. Text that does
// not parse becomes a problem at once. Parsed text adds its names as mentions, which cannot be
// judged here since the defining file may not have been read yet.
void check_restrictions(const std::vector<std::string>& texts, const std::string& rel_path,
                        const std::string& setting, FileFindings& found) {
    for (const auto& text : texts) {
        const auto parsed = Expression::parse(text);
        if (!parsed) {
            found.problems.push_back(make_problem(ProblemKind::unparsable_restriction, rel_path, setting, text,
                                             parsed.error()));
            continue;
        }
        for (const auto& name : parsed->names()) found.mentions.push_back({setting, name});
    }
}

// A default outside its own choices or range; a default the firmware cannot
// read as a number (an expression, another setting) is not judged by a range.
void check_default(const YamlValue& definition, const DefinitionRules& rules, const std::string& rel_path,
                   const std::string& name, FileFindings& found) {
    if (!rules.limits_values()) return;
    std::string value = firmware_default_text(default_value(definition));
    // An empty default is left unjudged, even where the choices do not list an empty value.
    if (value.empty()) return;
    std::string judged = value;
    // Choices are compared with the default's text, a range with its number. Under a range "(27)"
    // is judged as "27", while the problem still quotes "(27)".
    if (rules.choices.empty()) {
        const auto number = integer_value(value);  // also "(27)"
        if (!number) return;
        judged = std::to_string(*number);
    }
    if (auto allowed = allowed_values_if_outside(rules, judged))
        found.problems.push_back(make_problem(ProblemKind::default_outside, rel_path, name, std::move(value),
                                              std::move(*allowed)));
}

void check_definitions_block(const SyscfgBlock& block, const std::string& rel_path, FileFindings& found) {
    for (const auto& [key, definition] : *block.settings) {
        const std::string name = value_text(key);
        // Recorded before the shape is tested: a name whose definition is no mapping still counts
        // as defined, so restrictions that mention it do not add a second problem.
        found.name_hashes.push_back(keyed_hash(name));
        if (!is_definition(definition)) {
            found.problems.push_back(make_problem(ProblemKind::not_a_definition, rel_path, name,
                                             std::string(held_phrase(definition))));
            continue;
        }
        for (const auto& pair : definition.as_mapping()->entries()) {
            const std::string field = value_text(pair.key);
            if (const auto known = misspelt_definition_key(field))
                found.problems.push_back(make_problem(ProblemKind::misspelt_key, rel_path, name, field, std::string(*known)));
        }
        const DefinitionRules rules = definition_rules(definition);
        check_restrictions(rules.restrictions, rel_path, name, found);
        check_default(definition, rules, rel_path, name, found);
    }
}

// A key's text as a problem's detail quotes it: a hostile file's keys run
// to megabytes, and a path quotes several of them.
std::string quoted_key(std::string_view key) {
    constexpr std::size_t longest = 200;
    if (key.size() <= longest) return std::string(key);
    // Starts at byte 200 and steps back over UTF-8 continuation bytes (10xxxxxx), so the cut falls
    // in front of a whole character. With a three-byte character at bytes 199 to 201, `end` goes
    // from 200 to 199 and the first 199 bytes are kept.
    std::size_t end = longest;
    while (end > 0 && (static_cast<unsigned char>(key[end]) & 0xC0) == 0x80) --end;  // not inside a character
    return std::string(key.substr(0, end)) + "…";
}

// A key written twice: under a definitions block, said of the setting it belongs to.
DefinitionProblem repeated_key_problem(const YamlRepeatedKey& repeated, const std::string& rel_path) {
    const std::vector<std::string>& path = *repeated.path;
    std::string setting;
    // The path holds the keys around the repeated one, outermost first. Below a definitions block
    // path[1] is the setting. If the block's key is the whole path, the setting itself is written
    // twice and the repeated key is its name. Elsewhere the setting stays empty.
    if (!path.empty() && is_definitions_block_key(path.front())) setting = path.size() > 1 ? path[1] : repeated.key;
    std::string where;
    // Keys A and B around a repeated C read "A > B > C", each shortened on its own.
    for (const auto& key : path) where += quoted_key(key) + " > ";
    return make_problem(ProblemKind::duplicate_key, rel_path, std::move(setting), where + quoted_key(repeated.key), {},
                        repeated.line);
}

// The repeats past those a document lists, as one problem at the first of them.
DefinitionProblem unlisted_repeats_problem(const YamlDocument& document, const std::string& rel_path) {
    return make_problem(ProblemKind::unlisted_duplicate_keys, rel_path, {},
                        std::to_string(document.unlisted_repeated_keys), {}, document.first_unlisted_line);
}

// Runs on several threads at once, so it writes only to its own `found` and just reads `build`. A
// file that cannot be read or parsed returns early with one problem, and adds no names or mentions
// to the merge.
FileFindings check_file(const Result<std::string>& bytes, const std::string& rel_path, const ChosenBuild* build) {
    FileFindings found;
    if (!bytes) {
        found.problems.push_back(make_problem(ProblemKind::unreadable, rel_path, {}, bytes.error()));
        return found;
    }
    const auto blocks = read_syscfg_blocks(*bytes, tree_read_options);
    if (!blocks) {
        found.problems.push_back(make_problem(ProblemKind::unreadable, rel_path, {}, blocks.error()));
        return found;
    }
    // Malformed parts do not end the check: the blocks that were read are still judged below. They
    // share the kind `unreadable`, so the merge lowers them to warnings too when the file is
    // outside the build.
    for (const auto& description : blocks->malformed)
        found.problems.push_back(make_problem(ProblemKind::unreadable, rel_path, {}, description));
    for (const auto& repeated : blocks->document.repeated_keys)
        found.problems.push_back(repeated_key_problem(repeated, rel_path));
    if (blocks->document.unlisted_repeated_keys > 0)
        found.problems.push_back(unlisted_repeats_problem(blocks->document, rel_path));
    // Its author likely meant a restriction '!NAME'; the build reads the node without the tag.
    for (const YamlDroppedTag& dropped : blocks->document.dropped_tags)
        found.problems.push_back(make_problem(ProblemKind::dropped_tag, rel_path, {}, dropped.tag,
                                              "quote it: '" + dropped.tag + "'", dropped.line));
    for (const auto& block : blocks->definitions) check_definitions_block(block, rel_path, found);
    check_restrictions(blocks->restrictions, rel_path, {}, found);
    if (build)
        if (const FileChoices* choices = build->choices.file(rel_path))
            check_stale_overrides(*blocks, *choices, found.problems);
    return found;
}

// A link leading out of the tree is named, never read: a warning, as the
// build's own reading of such a path is.
FileFindings outside_file(const std::string& rel_path) {
    FileFindings found;
    DefinitionProblem problem =
        make_problem(ProblemKind::unreadable, rel_path, {}, std::string(leads_out_of_scan_directory));
    problem.severity = Severity::warning;
    found.problems.push_back(std::move(problem));
    return found;
}

}  // namespace

// A problem without a file counts as the build's own. One with a file counts by its path alone,
// whichever check found it.
bool is_build_problem(const DefinitionProblem& problem, const BuildModel& build) {
    return problem.rel_path.empty() || build.contains_file(problem.rel_path);
}

// Without a build every problem is considered. With one, an error in a file outside the build does
// not fail the check, even when `strict` is set. An empty list never fails.
bool problems_fail(const std::vector<DefinitionProblem>& problems, bool strict, const BuildModel* build) {
    return std::any_of(problems.begin(), problems.end(), [&](const DefinitionProblem& problem) {
        return (strict || problem.severity == Severity::error) && (!build || is_build_problem(problem, *build));
    });
}

Result<std::vector<DefinitionProblem>> check_definitions(const std::filesystem::path& scan_directory,
                                                         const ChosenBuild* build, unsigned threads) {
    // An exception that reaches this function, such as std::bad_alloc, is returned as a failure,
    // so callers have one way of failing to handle.
    try {
        if (const Status present = require_scan_directory(scan_directory); !present) return present.failure();
        auto found = find_syscfg_files(scan_directory, {.threads = std::max(1u, threads)});
        if (!found) return found.failure();
        auto& relative_paths = *found;
        // Must come before the indexes are handed out: both callbacks below use an index to find
        // the same path, and this order becomes the order of the problems.
        sort_paths(relative_paths);

        std::vector<DefinitionProblem> problems;
        std::vector<std::pair<std::string, FileFindings::Mention>> mentions;  // file, mention
        std::unordered_set<std::uint64_t> defined;
        // The first callback judges a file on one of the threads. The second appends to the shared
        // containers without a lock, so it relies on being called for one file at a time, in index
        // order.
        run_in_order<FileFindings>(
            relative_paths.size(), std::max(1u, threads),
            [&](std::size_t index) {
                const std::string rel_path = relative_path_text(relative_paths[index]);
                const FileBeneath file = read_file_beneath(scan_directory, relative_paths[index]);
                // Tested before the bytes are used, so a link out of the tree gives its warning
                // and nothing else.
                if (file.kind == PathBeneath::Kind::outside) return outside_file(rel_path);
                return check_file(file.bytes, rel_path, build);
            },
            [&](std::size_t index, FileFindings file) {
                // Names from files outside the build are merged as well: a restriction's name is
                // known if any file of the tree defines it.
                defined.insert(file.name_hashes.begin(), file.name_hashes.end());
                // A file outside the build that cannot be read stops no build.
                if (build && !build->model.contains_file(relative_path_text(relative_paths[index])))
                    for (auto& problem : file.problems)
                        if (problem.kind == ProblemKind::unreadable) problem.severity = Severity::warning;
                for (auto& problem : file.problems) problems.push_back(std::move(problem));
                // The path is kept beside each mention because the findings are gone by the time
                // the mentions are looked up.
                if (!file.mentions.empty()) {
                    const std::string rel_path = relative_path_text(relative_paths[index]);
                    for (auto& mention : file.mentions) mentions.emplace_back(rel_path, std::move(mention));
                }
            });

        // Names the firmware's build defines itself: the *_NAME of every
        // target's build, and the flags of the build judged.
        for (const std::string_view name : {"APP_NAME", "ARCH_NAME", "BSP_NAME", "TARGET_NAME"})
            defined.insert(keyed_hash(name));
        // These flags come from the build's identity, so without a build only the four names above
        // are added.
        if (build)
            for (const BuildDefinedSetting& own : build_defined_settings(build->model.identity()))
                defined.insert(keyed_hash(own.name));
        // The set is complete here, so a name not in it is defined nowhere. A setting that
        // mentions the same unknown name in two restrictions gets a problem for each.
        for (auto& [rel_path, mention] : mentions)
            if (!defined.contains(keyed_hash(mention.name)))
                problems.push_back(make_problem(ProblemKind::unknown_restriction, rel_path, std::move(mention.setting),
                                           std::move(mention.name)));
        if (build) check_build(build->model, problems);
        // Severities must be final by now. The stable split keeps the order of adding within each
        // half: warning A, error B, warning C, error D become B, D, A, C.
        std::stable_partition(problems.begin(), problems.end(),
                              [](const DefinitionProblem& problem) { return problem.severity == Severity::error; });
        return problems;
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

}  // namespace velmora
