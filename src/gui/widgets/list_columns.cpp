/*
 * Derives texts from the column tables: the keys that name each column's width, a formatted map of
 * default widths, and a diagnostic line.
 */
#include "gui/widgets/list_columns.h"

namespace velmora {

// Not recursive: the two string views select another overload, since neither converts to a spec.
std::string width_key(const ListSpec& list, const ColumnSpec& column) { return width_key(list.member, column.id); }

std::vector<std::string> width_keys(const ListSpec& list) {
    std::vector<std::string> keys;
    for (const ColumnSpec& column : list.columns) keys.push_back(width_key(list, column));
    return keys;
}

std::string format_default_widths(const ListSpec& list) {
    Json defaults = Json::object();
    // Keyed by the bare id, such as "#0" with 200, not by the width key "file_tree_#0".
    for (const auto& column : list.columns) defaults[std::string(column.id)] = column.default_width;
    return format_width_map(defaults);
}

std::string diagnostic::setting_width(const ListSpec& list, const ColumnSpec& column, int width) {
    return "[DEBUG] 设置" + std::string(list.diagnostic_name) + std::string(column.diagnostic_name) +
           "列宽: " + std::to_string(width);
}

}  // namespace velmora
