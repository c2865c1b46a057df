#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "state/app_state.h"

namespace velmora {

// The name one column's width is stored under: the list's member name and the
// column's fixed identifier ("file_tree_#0", "config_tree_修改值").
std::string width_key(std::string_view list_member, std::string_view column_id);

// The stored width under `key` when it is a whole number of pixels (0 or more).
// Any other stored value (a fraction, a text, a negative number) is never
// applied; it stays in the map and is written back by every save.
std::optional<int> stored_width(const Json& column_widths, std::string_view key);

// Stores widths[i] under keys[i]: keys already there keep their place, new
// keys go to the end.
void record_column_widths(Json& column_widths, std::span<const std::string> keys, std::span<const int> widths);

// A map as the diagnostics print it: {'key': value, ...}, or {} when empty.
std::string format_width_map(const Json& column_widths);

}  // namespace velmora
