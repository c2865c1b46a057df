#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "state/column_widths.h"

namespace velmora {

// The columns of the two list views and the diagnostics about their widths.

// One column of a list view: its fixed identifier (part of its width key), its
// heading, its default width and the name the diagnostics give it.
struct ColumnSpec {
    std::string_view id;
    std::string_view heading;
    int default_width;
    std::string_view diagnostic_name;
};

// One list view: its member name, the name the diagnostics give it, its columns.
struct ListSpec {
    std::string_view member;
    std::string_view diagnostic_name;
    std::span<const ColumnSpec> columns;
};

// "#0" is the tree column, which holds each row's own text.
inline constexpr ColumnSpec file_tree_columns[] = {
    {"#0", "文件名", 200, "文件名"},
    {"路径", "相对路径", 300, "路径"},
    {"状态", "状态", 80, "状态"},
    {"配置项数", "配置项数", 80, "配置项数"},
};

inline constexpr ColumnSpec config_tree_columns[] = {
    {"名称", "配置名称", 200, "名称"},
    {"描述", "描述", 350, "描述"},
    {"默认值", "默认值", 100, "默认值"},
    {"是否配置", "是否配置 (双击切换)", 120, "是否配置"},
    {"修改值", "修改值 (双击编辑)", 100, "修改值"},
    {"生效值", "生效值", 100, "生效值"},
};

inline constexpr ListSpec file_tree_list{"file_tree", "文件树", file_tree_columns};
inline constexpr ListSpec config_tree_list{"config_tree", "配置树", config_tree_columns};
inline constexpr ListSpec all_lists[] = {file_tree_list, config_tree_list};

// "file_tree_#0", "config_tree_修改值", ...
std::string width_key(const ListSpec& list, const ColumnSpec& column);
// The width keys of every column of `list`, in column order.
std::vector<std::string> width_keys(const ListSpec& list);

// The default widths of a list by column identifier, formatted like a map.
std::string format_default_widths(const ListSpec& list);

// The diagnostic lines, printed to standard output and never shown.
namespace diagnostic {
inline constexpr std::string_view building_file_tree = "[DEBUG] 应用文件树列宽: ";
inline constexpr std::string_view building_config_tree = "[DEBUG] 应用配置树列宽: ";
inline constexpr std::string_view loaded = "[DEBUG] 从配置文件加载列宽: ";
inline constexpr std::string_view nothing_stored = "[DEBUG] 没有保存的列宽数据，使用默认值";
inline constexpr std::string_view applying = "[DEBUG] 开始应用列宽: ";
inline constexpr std::string_view applied = "[DEBUG] 列宽应用完成";
inline constexpr std::string_view file_tree_changed = "[DEBUG] 文件树列宽变化: ";
inline constexpr std::string_view config_tree_changed = "[DEBUG] 配置树列宽变化: ";
inline constexpr std::string_view saved_to = "[DEBUG] 列宽已保存到配置文件: ";
inline constexpr std::string_view saved_widths = "[DEBUG] 保存的列宽数据: ";
inline constexpr std::string_view save_failed = "[ERROR] 保存列宽失败: ";

// "[DEBUG] 设置文件树文件名列宽: 200"
std::string setting_width(const ListSpec& list, const ColumnSpec& column, int width);
}  // namespace diagnostic

}  // namespace velmora
