// Marking files and the selection commands of the file list.
#include "gui/controller/change_notifier.h"
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/file_list_view.h"
#include "gui/widgets/qt_text.h"

namespace velmora {

// Gives every selected file the same status; with nothing selected it only shows a notice and
// changes no state.
void VelmoraManager::set_file_status(FileStatus status) {
    const auto paths = file_list->selected_paths();
    if (paths.empty()) {
        ui.information(box_title::notice,
                       QStringLiteral("请先选择要操作的文件\n\n提示：按住Ctrl可以多选，按住Shift可以范围选择"));
        return;
    }
    bool build_changed = false;
    for (const auto& path : paths) {
        // Indexing adds an entry for a path that had none, and the reference lets the old mark be
        // read before it is overwritten.
        Json& stored = state.file_status[path];
        // Only a flip between required and not required counts: marking three files required when
        // one already is still sets this through the other two, while repeating a mark keeps the
        // build target.
        build_changed = build_changed || is_required_status(stored) != (status == FileStatus::required);
        stored = std::string(file_status_name(status));
    }
    // Marks changed by hand are no longer the target's build.
    if (build_changed && state.build_target) {
        state.build_target.reset();
        show_build_target();
    }
    // Sent once after the loop, so listeners find all the marks in place.
    emit changes->file_statuses_changed();
    set_status(QStringLiteral("已将 %1 个文件标记为 %2").arg(paths.size()).arg(to_qstring(file_status_name(status))));
}

void VelmoraManager::select_all_files() {
    const int count = file_list->topLevelItemCount();
    if (count == 0) {
        ui.information(box_title::notice, QStringLiteral("没有可选择的文件，请先扫描文件"));
        return;
    }
    file_list->selectAll();
    set_status(QStringLiteral("已选中全部 %1 个文件").arg(count));
}

void VelmoraManager::invert_selection() {
    const int count = file_list->invert_selected_rows();
    set_status(QStringLiteral("已选中 %1 个文件").arg(count));
}

void VelmoraManager::clear_selection() {
    // The table keeps its rows, since on_file_select returns at once when no path is selected.
    file_list->clearSelection();
    set_status(QStringLiteral("已清除选择"));
}

}  // namespace velmora
