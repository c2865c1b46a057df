/*
 * Judges a build by the definitions its required files hold and collects what does not fit as
 * DefinitionProblem records. Construction reads those files and fills the shared maps: which files
 * define a name, the value the header gets, the defaults, and the restrictions still to be judged.
 * These wait because they may name settings of files read later or not required at all. The caller
 * therefore asks names_without_values, supplies defaults through add_default and calls finish
 * last, as it moves the collected problems out. check_stale_overrides stands apart and uses none
 * of that state.
 */
#include "definitions/build_check.h"

#include <system_error>

#include "common/file_reading.h"
#include "definitions/config_definitions.h"
#include "definitions/definition_rules.h"
#include "scan/path_beneath.h"
#include "state/config_overrides.h"

namespace velmora {
namespace {

// Looks through conditional blocks too, so a setting defined only under a condition still counts
// as defined.
bool defines(const SyscfgBlocks& blocks, std::string_view name) {
    for (const auto& block : blocks.definitions)
        if (block.settings && block.settings->find(name)) return true;
    return false;
}

}  // namespace

DefinitionProblem make_problem(std::string_view kind, const std::string& rel_path, std::string setting,
                               std::string detail, std::string suggestion, std::size_t line) {
    return {kind, severity_of(kind), rel_path, std::move(setting), std::move(detail), std::move(suggestion), line};
}

BuildFindings::BuildFindings(const std::filesystem::path& scan_directory, const BuildChoices& build) {
    // Without an object of statuses no file is read, and finish later has nothing to add.
    if (!build.file_status.is_object()) return;
    for (const auto& [rel_path, status] : build.file_status.items()) {
        // Files that cannot be read are the tree's problems; paths that lead
        // out of the scan directory are not read at all, as generation does.
        if (!is_required_status(status)) continue;
        const PathBeneath location = resolve_beneath(scan_directory, rel_path);
        if (location.kind != PathBeneath::Kind::inside) continue;
        const auto bytes = read_file_bytes(location.path);
        if (!bytes) continue;
        const auto blocks = read_syscfg_blocks(*bytes);
        if (blocks) read_required_file(rel_path, *blocks, build);
    }
    // Walks name_order_ because the map has no stable order. A name defined in a.yml, b.yml and
    // c.yml gives one problem, at a.yml, with "b.yml, c.yml" as its suggestion.
    for (const auto& name : name_order_) {
        const auto& files = defined_by_[name];
        if (files.size() < 2) continue;
        std::string others;
        for (std::size_t index = 1; index < files.size(); ++index) others += (others.empty() ? "" : ", ") + files[index];
        problems_.push_back(make_problem(problem_kind::duplicate_name, files.front(), name, {}, others));
    }
}

void BuildFindings::read_required_file(const std::string& rel_path, const SyscfgBlocks& blocks,
                                       const BuildChoices& build) {
    const auto overrides = file_overrides(build.configurations, rel_path);
    for (const auto& block : blocks.definitions) {
        // What the header holds comes from the unconditional definitions,
        // as generation reads them.
        if (!block.condition.empty()) continue;
        for (const auto& [key, definition] : *block.settings) {
            if (!is_definition(definition)) continue;
            const std::string name = value_text(key);
            auto& files = defined_by_[name];
            // Must run before the path is added: an empty list is what marks a name as new, so
            // each name enters name_order_ once.
            if (files.empty()) name_order_.push_back(name);
            // Comparing with the last path is enough, as files are read one after another. The
            // keys 123 and '123' of one file share a value text and must not look like two files.
            if (files.empty() || files.back() != rel_path) files.push_back(rel_path);
            // A setting that is not marked keeps its default in the build.
            defaults_.try_emplace(name, firmware_default_text(default_value(definition)));

            if (!overrides) continue;
            const auto chosen = read_override(*overrides, name);
            if (!chosen || !chosen->required) continue;
            // An override with an empty value counts as none: with a default of 0xff the header
            // then gets "0xff".
            const bool typed = chosen->value && !chosen->value->empty();
            std::string value = typed ? *chosen->value : firmware_default_text(default_value(definition));
            const DefinitionRules rules = definition_rules(definition);
            if (typed) {
                if (auto allowed = allowed_values_if_outside(rules, value))
                    problems_.push_back(make_problem(problem_kind::value_outside, rel_path, name, value, *allowed));
            }
            for (const auto& text : rules.restrictions) {
                auto restriction = Restriction::parse(text);
                if (!restriction) continue;  // the tree's problem
                // This form needs only the setting's own value, so it is judged at once with an
                // empty lookup; the others wait in pending_.
                if (restriction->is_not_null()) {
                    if (restriction->holds({}, value) == false)
                        problems_.push_back(make_problem(problem_kind::empty_not_null, rel_path, name, text));
                    continue;
                }
                pending_.push_back({rel_path, name, text, std::move(*restriction)});
            }
            // The last required file that marks the name decides its value, whereas defaults_
            // keeps the first. The move comes last because the checks above still read the value.
            header_values_.insert_or_assign(name, std::move(value));
        }
    }
    for (const auto& text : blocks.restrictions)
        if (auto restriction = Restriction::parse(text); restriction && !restriction->is_not_null())
            pending_.push_back({rel_path, {}, text, std::move(*restriction)});
}

// A name whose default a required file already gave is listed too; add_default then leaves that
// earlier default in place.
NameSet BuildFindings::names_without_values() const {
    NameSet names;
    for (const auto& pending : pending_)
        for (const auto& name : pending.restriction.names())
            if (!header_values_.contains(name)) names.insert(name);
    return names;
}

void BuildFindings::finish(std::vector<DefinitionProblem>& problems) {
    for (auto& problem : problems_) problems.push_back(std::move(problem));
    // The header's value goes before the default: a marked setting with 5 typed over a default of
    // 3 gives "5", an unmarked one "3", and a name found in neither map gives null.
    const SettingValueLookup value_of = [this](std::string_view name) -> const std::string* {
        if (const auto found = header_values_.find(name); found != header_values_.end()) return &found->second;
        if (const auto found = defaults_.find(name); found != defaults_.end()) return &found->second;
        return nullptr;
    };
    for (auto& pending : pending_)
        if (pending.restriction.holds(value_of) == false)
            problems.push_back(make_problem(problem_kind::restriction_false, pending.rel_path,
                                            std::move(pending.setting), std::move(pending.text)));
}

void check_stale_overrides(const SyscfgBlocks& blocks, const Json& configurations, const std::string& rel_path,
                           std::vector<DefinitionProblem>& problems) {
    const auto overrides = file_overrides(configurations, rel_path);
    if (!overrides || !*overrides || !(*overrides)->is_object()) return;
    for (const auto& [name, record] : (*overrides)->items()) {
        const auto chosen = read_override(*overrides, name);
        if (!chosen) continue;
        const bool holds_value = chosen->value && !chosen->value->empty();
        // A record that is neither marked nor holds a value has no effect to lose. An unmarked
        // record holding "7" for a vanished setting is still reported, with "7" as the detail.
        if ((!chosen->required && !holds_value) || defines(blocks, name)) continue;
        problems.push_back(make_problem(problem_kind::stale_override, rel_path, name,
                                        holds_value ? *chosen->value : std::string()));
    }
}

}  // namespace velmora
