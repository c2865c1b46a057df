#pragma once

#include <optional>
#include <string>

#include "common/result.h"
#include "state/app_state.h"

namespace velmora {

// What the user chose for one setting of one file.
struct ConfigOverride {
    bool required = false;              // to be written into a generated header
    std::optional<std::string> value;   // the override as typed; empty or absent means none
};

// The override records of one file in `configurations`: nullptr when the file
// has none yet; a failure when a hand-edited settings file put something
// other than a mapping there.
Result<const Json*> file_overrides(const Json& configurations, const std::string& rel_path);

// The record of `name` among a file's records (nullptr for none): no record
// means nothing chosen; a record that is not a mapping is a failure.
Result<ConfigOverride> read_override(const Json* overrides, const std::string& name);

// The record of `name` of the file, created empty (with the file's map) when
// absent. Existing members keep their order; new ones are appended.
Result<Json*> ensure_override_record(Json& configurations, const std::string& rel_path, const std::string& name);

// Whether a record marks nothing and holds no value ({}, as an edit that was
// cancelled leaves it, or {"required": false, "value": ""}): it means what no
// record means.
bool chooses_nothing(const Json& record);

// Whether two sets of override records choose the same, where a record that
// chooses nothing counts as absent.
bool same_choices(const Json& configurations, const Json& other);

}  // namespace velmora
