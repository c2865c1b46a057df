#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <QString>

#include "model/build_model.h"

namespace velmora {

// Marks the value a build uses among the values given to a setting.
inline const QString effective_mark = QStringLiteral("✔ 生效");

// Whether the value the build uses for `setting` is given by a file other
// than `shown_file`: another package's syscfg.vals, or the default or typed
// value of another file that defines the name.
bool comes_from_elsewhere(const BuildSetting& setting, std::string_view shown_file);

// The 生效值 cell of `setting` in the table of `shown_file`: the value, and
// where it comes from when that is another file; a value another package's
// syscfg.vals sets is marked by an arrow ("↑ 2（来自 targets/blinky）").
QString effective_cell_text(const BuildSetting& setting, std::string_view shown_file);

// The file that gives a value, and in what way when it is not a package's
// syscfg.vals: "sys/log/syscfg.yml（默认值）", "sys/log/syscfg.yml（修改值）".
QString value_origin_text(const ValueAssignment& value);

// What became of a value in the build: the mark of the one used, refused, or
// replaced by one of higher priority.
QString value_use_text(const BuildSetting& setting, std::size_t place);

// The places of `setting`'s history in the order the window lists them: the
// value used first, then the others from the highest priority to the lowest.
std::vector<std::size_t> history_effective_first(const BuildSetting& setting);

// The tooltip of a 生效值 cell (rich text): the value used and every value
// given, the highest priority first, each with its file and condition.
QString history_tooltip(const BuildSetting& setting);

}  // namespace velmora
