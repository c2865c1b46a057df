/*
 * Reads, creates and compares the override records kept in a two-level JSON map: file path, then
 * setting name, then record. Reading tells an absent or null entry, which chooses nothing, from
 * one of the wrong shape, which is a failure. Comparison checks the map in both directions and
 * treats a record without a choice as if it were absent.
 */
#include "state/config_overrides.h"

namespace velmora {
namespace {

// Whether `other` holds every choice `one` holds.
bool holds_every_choice(const Json& one, const Json& other) {
    for (const auto& [rel_path, records] : one.items()) {
        const auto found = other.find(rel_path);
        const Json* other_records = found == other.end() ? nullptr : &*found;
        if (!records.is_object()) {
            // A file entry that is not a mapping has no records to compare, so it must match
            // whole; null counts as absent.
            if (!records.is_null() && (!other_records || *other_records != records)) return false;
            continue;
        }
        for (const auto& [name, record] : records.items()) {
            const Json* other_record = nullptr;
            if (other_records && other_records->is_object()) {
                const auto match = other_records->find(name);
                if (match != other_records->end()) other_record = &*match;
            }
            if (chooses_nothing(record)) {
                // An empty record matches a missing one, but not a real choice: {"x": {}} against
                // {"x": {"value": "5"}} fails here.
                if (other_record && !chooses_nothing(*other_record)) return false;
            } else if (!other_record || *other_record != record) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool chooses_nothing(const Json& record) {
    if (record.is_null()) return true;
    if (!record.is_object()) return false;
    for (const auto& [key, member] : record.items()) {
        // Any member not passed over here counts as a choice, an unknown one too: {"value": 0}
        // chooses something, {"value": ""} does not.
        if (key == "required" && !json_truthy(member)) continue;
        if (key == "value" && (member.is_null() || (member.is_string() && member.get_ref<const std::string&>().empty())))
            continue;
        return false;
    }
    return true;
}

bool same_choices(const Json& configurations, const Json& other) {
    if (configurations == other) return true;
    if (!configurations.is_object() || !other.is_object()) return false;
    // One direction misses what only the other side has: {} finds all its choices in any map.
    return holds_every_choice(configurations, other) && holds_every_choice(other, configurations);
}

Result<const Json*> file_overrides(const Json& configurations, const std::string& rel_path) {
    const auto found = configurations.find(rel_path);
    if (found == configurations.end() || found->is_null()) return static_cast<const Json*>(nullptr);
    if (!found->is_object()) return Failure{"the stored settings of '" + rel_path + "' are not a mapping"};
    return &*found;
}

Result<ConfigOverride> read_override(const Json* overrides, const std::string& name) {
    ConfigOverride chosen;
    if (!overrides) return chosen;
    const auto record = overrides->find(name);
    if (record == overrides->end() || record->is_null()) return chosen;
    if (!record->is_object()) return Failure{"the stored record of '" + name + "' is not a mapping"};
    if (const auto required = record->find("required"); required != record->end())
        chosen.required = json_truthy(*required);
    if (const auto value = record->find("value"); value != record->end() && !value->is_null())
        chosen.value = stored_text(*value);
    return chosen;
}

Result<Json*> ensure_override_record(Json& configurations, const std::string& rel_path, const std::string& name) {
    // Indexing inserts null for a missing key, which the next line turns into a mapping. A failure
    // leaves the map as it was, since only an entry already there can have the wrong shape.
    Json& overrides = configurations[rel_path];
    if (overrides.is_null()) overrides = Json::object();
    if (!overrides.is_object()) return Failure{"the stored settings of '" + rel_path + "' are not a mapping"};
    Json& record = overrides[name];
    if (record.is_null()) record = Json::object();
    if (!record.is_object()) return Failure{"the stored record of '" + name + "' is not a mapping"};
    return &record;
}

}  // namespace velmora
