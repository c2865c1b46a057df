// "查找配置项": finding a setting in the whole scanned tree and going to it.
#include <QLineEdit>
#include <QMainWindow>
#include <QTreeWidget>

#include "gui/controller/velmora_manager.h"
#include "gui/widgets/config_table_rows.h"
#include "gui/widgets/file_list_rows.h"
#include "gui/widgets/find_dialog.h"
#include "gui/widgets/qt_text.h"

namespace velmora {

void VelmoraManager::find_setting() {
    if (!setting_index) {
        ui.information(box_title::notice, QStringLiteral("请先扫描文件，再查找配置项"));
        return;
    }
    if (!find_dialog) {
        find_dialog = new FindDialog(
            root,
            [this](const std::string& pattern) {
                return setting_index ? setting_index->find(pattern) : std::vector<SettingHit>{};
            },
            [this](const std::string& rel_path, const std::string& name) { jump_to_setting(rel_path, name); });
    }
    find_dialog->show();
    find_dialog->raise();
    find_dialog->activateWindow();
    find_dialog->pattern()->setFocus();
    find_dialog->pattern()->selectAll();
}

bool VelmoraManager::jump_to_setting(const std::string& rel_path, const std::string& name, bool explain_unlisted) {
    QTreeWidgetItem* file_row = nullptr;
    for (int index = 0; index < file_tree->topLevelItemCount() && !file_row; ++index)
        if (row_relative_path(file_tree->topLevelItem(index)) == rel_path) file_row = file_tree->topLevelItem(index);
    if (!file_row) {
        if (explain_unlisted)
            ui.information(box_title::notice, QStringLiteral("文件不在列表中，请重新扫描: ") + to_qstring(rel_path));
        return false;
    }
    if (!state.left_panel_visible) toggle_left_panel();
    file_tree->clearSelection();
    file_tree->setCurrentItem(file_row);
    file_tree->scrollToItem(file_row);
    // The file is shown by the queued selection notification, also when it
    // was shown already; the row is selected after that.
    queue_file_select();
    QMetaObject::invokeMethod(post_target, [this, name] { select_config_row(name); }, Qt::QueuedConnection);
    return true;
}

void VelmoraManager::select_config_row(const std::string& name) {
    const QString wanted = to_qstring(name);
    for (int index = 0; index < config_tree->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = config_tree->topLevelItem(index);
        if (row->text(name_column) != wanted) continue;
        if (row->isHidden()) config_filter->clear();  // the filter must not hide what was asked for
        config_tree->clearSelection();
        config_tree->setCurrentItem(row);
        config_tree->scrollToItem(row);
        config_tree->setFocus();
        return;
    }
}

}  // namespace velmora
