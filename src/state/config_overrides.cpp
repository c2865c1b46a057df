#include "state/config_overrides.h"

namespace velmora {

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
    Json& overrides = configurations[rel_path];
    if (overrides.is_null()) overrides = Json::object();
    if (!overrides.is_object()) return Failure{"the stored settings of '" + rel_path + "' are not a mapping"};
    Json& record = overrides[name];
    if (record.is_null()) record = Json::object();
    if (!record.is_object()) return Failure{"the stored record of '" + name + "' is not a mapping"};
    return &record;
}

}  // namespace velmora
