#include "header/header_collection.h"

#include <map>
#include <variant>

#include "definitions/config_definitions.h"
#include "definitions/definition_rules.h"
#include "scan/path_beneath.h"
#include "state/config_overrides.h"

namespace velmora {
namespace {

// The settings being collected, and per name whether the firmware would read
// its classic form otherwise; a later file's setting replaces both.
struct Collecting {
    HeaderForm form;
    HeaderCollection& collection;
    std::map<std::string, bool> read_differently;
};

// Takes the marked definitions of one file into `entries`. Stops at the first
// record that cannot be read; what was taken before it stays.
Status take_marked_settings(const ConfigDefinitions& definitions, const Json& configurations,
                            const std::string& rel_path, Collecting& collecting) {
    HeaderCollection& collection = collecting.collection;
    const auto overrides = file_overrides(configurations, rel_path);
    if (!overrides) return overrides.failure();
    for (const auto& entry : definitions) {
        if (!is_definition(entry.value)) continue;
        const std::string name(entry.name);
        const auto chosen = read_override(*overrides, name);
        if (!chosen) return chosen.failure();
        if (!chosen->required) {
            if (chosen->value && !chosen->value->empty())
                collection.left_out.push_back(
                    {rel_path, name, *chosen->value, LeftOutChoice::Reason::setting_not_marked});
            continue;
        }

        const YamlValue fallback = default_value(entry.value);
        const bool typed = chosen->value && !chosen->value->empty();
        const bool firmware = collecting.form == HeaderForm::firmware;
        // The rules are read only where they are used: to check a typed value,
        // and for the firmware form's choice macros.
        DefinitionRules rules = typed || firmware ? definition_rules(entry.value) : DefinitionRules{};
        if (typed) {
            if (auto allowed = allowed_values_if_outside(rules, *chosen->value))
                collection.outside_rules.push_back({rel_path, name, *chosen->value, std::move(*allowed)});
        }
        const std::string firmware_value = typed ? *chosen->value : firmware_default_text(fallback);
        // The kind follows the default even when the override is written.
        HeaderEntry header_entry{typed ? *chosen->value : value_text(fallback), std::string(kind_name(fallback))};
        if (firmware) {
            header_entry.value = firmware_value;
            header_entry.choices = std::move(rules.choices);
        } else {
            collecting.read_differently.insert_or_assign(name,
                                                         firmware_reads_differently(header_entry, firmware_value));
        }
        collection.entries.insert_or_assign(name, std::move(header_entry));
    }
    return success();
}

// Settings marked 是 in files that are not marked 必须: generation reads no
// such file, so they are named without reading it.
void note_marks_of_files_left_out(const Json& file_status, const Json& configurations, HeaderCollection& collection) {
    if (!configurations.is_object()) return;
    for (const auto& [rel_path, records] : configurations.items()) {
        const auto status = file_status.is_object() ? file_status.find(rel_path) : file_status.end();
        if (file_status.is_object() && status != file_status.end() && is_required_status(*status)) continue;
        const auto overrides = file_overrides(configurations, rel_path);
        if (!overrides || !*overrides) continue;
        for (const auto& [name, record] : (*overrides)->items()) {
            const auto chosen = read_override(*overrides, name);
            if (chosen && chosen->required)
                collection.left_out.push_back(
                    {rel_path, name, chosen->value.value_or(""), LeftOutChoice::Reason::file_not_required});
        }
    }
}

}  // namespace

HeaderCollection collect_header_entries(const Json& file_status, const Json& configurations,
                                        const std::filesystem::path& scan_directory, HeaderForm form) {
    HeaderCollection collection;
    Collecting collecting{form, collection, {}};
    bool any_required = false;
    if (file_status.is_object()) {
        for (const auto& [rel_path, status] : file_status.items()) {
            if (!is_required_status(status)) continue;
            any_required = true;

            // A committed settings file is outside input to CI: it must not
            // make generation read files beyond the scan directory, by its
            // text or through a link in the tree.
            const PathBeneath location = resolve_beneath(scan_directory, rel_path);
            if (location.kind == PathBeneath::Kind::outside) {
                collection.warnings.push_back({rel_path, std::string(leaves_scan_directory)});
                continue;
            }
            if (location.kind == PathBeneath::Kind::missing) continue;  // also when it cannot be told

            const DefinitionsReading reading = read_config_definitions(location.path);
            if (const auto* failure = std::get_if<Failure>(&reading)) {
                collection.warnings.push_back({rel_path, failure->description});
            } else if (const auto* malformed = std::get_if<MalformedDefinitions>(&reading)) {
                // "syscfg.defs:" empty is a package that only sets values, which a build requires as any other.
                if (!malformed->empty) collection.warnings.push_back({rel_path, malformed->description});
            } else if (const auto* definitions = std::get_if<ConfigDefinitions>(&reading)) {
                const Status taken = take_marked_settings(*definitions, configurations, rel_path, collecting);
                if (!taken) collection.warnings.push_back({rel_path, taken.error()});
            }
        }
    }
    collection.unwritable = take_unwritable_settings(collection.entries);
    note_marks_of_files_left_out(file_status, configurations, collection);
    for (const auto& [name, differs] : collecting.read_differently)
        if (collection.entries.contains(name)) collection.read_differently += differs;
    if (!any_required)
        collection.outcome = CollectionOutcome::no_required_file;
    else if (collection.entries.empty())
        collection.outcome = CollectionOutcome::nothing_collected;
    else
        collection.outcome = CollectionOutcome::collected;
    return collection;
}

}  // namespace velmora
