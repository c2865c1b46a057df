/*
 * Builds the keys column widths are stored under, reads and records widths in the JSON map, and
 * prints that map for diagnostics.
 */
#include "state/column_widths.h"

namespace velmora {

std::string width_key(std::string_view list_member, std::string_view column_id) {
    return std::string(list_member) + "_" + std::string(column_id);
}

std::optional<int> stored_width(const Json& column_widths, std::string_view key) {
    const auto stored = column_widths.find(std::string(key));
    if (stored == column_widths.end() || !stored->is_number_integer()) return std::nullopt;
    const auto width = stored->get<std::int64_t>();
    // Checked while still 64 bits wide, so the narrowing below cannot change the number: 1000000
    // passes, 1000001 counts as no stored width.
    if (width < 0 || width > 1'000'000) return std::nullopt;
    return static_cast<int>(width);
}

void record_column_widths(Json& column_widths, std::span<const std::string> keys, std::span<const int> widths) {
    // Stops at the end of the shorter span; surplus keys or widths are ignored.
    for (std::size_t i = 0; i < keys.size() && i < widths.size(); ++i) column_widths[keys[i]] = widths[i];
}

namespace {

std::string format_entry_value(const Json& value) {
    if (value.is_string()) return "'" + value.get<std::string>() + "'";
    // Invalid UTF-8 in a nested value prints as a replacement character instead of throwing.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string format_width_map(const Json& column_widths) {
    std::string text = "{";
    bool first = true;
    for (const auto& [key, value] : column_widths.items()) {
        if (!first) text += ", ";
        first = false;
        text += "'" + key + "': " + format_entry_value(value);
    }
    return text + "}";
}

}  // namespace velmora
