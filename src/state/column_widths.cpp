#include "state/column_widths.h"

namespace velmora {

std::string width_key(const ListSpec& list, const ColumnSpec& column) {
    return std::string(list.member) + "_" + std::string(column.id);
}

std::optional<int> stored_width(const Json& column_widths, std::string_view key) {
    const auto stored = column_widths.find(std::string(key));
    if (stored == column_widths.end() || !stored->is_number_integer()) return std::nullopt;
    const auto width = stored->get<std::int64_t>();
    if (width < 0 || width > 1'000'000) return std::nullopt;
    return static_cast<int>(width);
}

void record_column_widths(Json& column_widths, const ListSpec& list, std::span<const int> widths) {
    for (std::size_t i = 0; i < list.columns.size() && i < widths.size(); ++i)
        column_widths[width_key(list, list.columns[i])] = widths[i];
}

namespace {

std::string format_entry_value(const Json& value) {
    if (value.is_string()) return "'" + value.get<std::string>() + "'";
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

std::string format_default_widths(const ListSpec& list) {
    Json defaults = Json::object();
    for (const auto& column : list.columns) defaults[std::string(column.id)] = column.default_width;
    return format_width_map(defaults);
}

std::string diagnostic::setting_width(const ListSpec& list, const ColumnSpec& column, int width) {
    return "[DEBUG] 设置" + std::string(list.diagnostic_name) + std::string(column.diagnostic_name) +
           "列宽: " + std::to_string(width);
}

}  // namespace velmora
