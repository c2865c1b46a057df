#pragma once

#include <QString>

#include "common/version.h"

namespace velmora::ui_text {

// The window title; a " *" follows it while marks or values are unsaved.
inline const QString window_title =
    QStringLiteral("Velmora Configuration Manager ") + QString::fromUtf8(version.data(), qsizetype(version.size()));

// Texts of the main window that more than one command writes.
inline const QString collapse_left = QStringLiteral("◀ 收起左侧");
inline const QString expand_left = QStringLiteral("▶ 展开左侧");
inline const QString mark_required = QStringLiteral("标记为必须");
inline const QString mark_optional = QStringLiteral("标记为可选");
inline const QString clear_mark = QStringLiteral("清除标记");
inline const QString no_file_selected = QStringLiteral("未选择文件");
inline const QString load_failed = QStringLiteral("加载失败");
// Prefix of the error shown when a selected syscfg.yml cannot be shown.
inline const QString load_file_failed = QStringLiteral("加载配置文件失败: ");
// Prefix of a setting's or a set value's condition, the "X" of a block "syscfg.defs.X" or "syscfg.vals.X".
inline const QString condition_prefix = QStringLiteral("条件: ");
// Said of a file that defines no setting and only sets values of other packages' settings.
inline const QString sets_values_only = QStringLiteral("该文件只设置其他包配置项的值");
// Prefix of the error shown when a hand-edited settings file holds an override
// record that is not a mapping where a command must change it.
inline const QString invalid_record = QStringLiteral("配置记录无效: ");

}  // namespace velmora::ui_text
