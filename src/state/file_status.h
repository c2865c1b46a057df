#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace velmora {

// A file's status, as the settings file stores it by its text.
enum class FileStatus : std::uint8_t { required, optional, unset };

struct FileStatusRow {
    FileStatus status;
    std::string_view text;  // in the settings file and the window, as written
};

// One row per status, in the order of FileStatus.
inline constexpr FileStatusRow file_status_table[] = {
    {FileStatus::required, "必须"},
    {FileStatus::optional, "可选"},
    {FileStatus::unset, "未设置"},
};

// "必须", "可选", "未设置".
constexpr std::string_view file_status_name(FileStatus status) {
    return file_status_table[static_cast<std::size_t>(status)].text;
}

// The status a stored text means: any text but those of 必须 and 可选 means
// unset, as a file without an entry.
constexpr FileStatus file_status_named(std::string_view text) {
    for (const auto& row : file_status_table)
        if (row.text == text) return row.status;
    return FileStatus::unset;
}

static_assert(std::size(file_status_table) == 3 &&
                  file_status_named(file_status_name(FileStatus::required)) == FileStatus::required &&
                  file_status_named(file_status_name(FileStatus::optional)) == FileStatus::optional,
              "file_status_table has one row per FileStatus, in its order");

// The stored texts of the statuses, for writing the settings file's map.
namespace file_status_text {
inline constexpr std::string_view required = file_status_name(FileStatus::required);
inline constexpr std::string_view optional = file_status_name(FileStatus::optional);
inline constexpr std::string_view unset = file_status_name(FileStatus::unset);
}  // namespace file_status_text

}  // namespace velmora
