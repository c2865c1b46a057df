// Marking files and the selection commands of the file list.
#include <QComboBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

#include <vector>

#include "gui/controller/velmora_manager.h"
#include "gui/widgets/file_list_rows.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/tree_selection.h"

namespace velmora {
namespace {

void select_rows(QTreeWidget* tree, const QItemSelection& selection) {
    tree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace

void VelmoraManager::show_file_menu(QMouseEvent* event) {
    // Only the pointer's height counts: any column of the row will do.
    const QModelIndex index = file_tree->indexAt(QPoint(0, event->position().toPoint().y()));
    if (!index.isValid()) return;
    // One selection change, so the editor loads the row once.
    select_rows(file_tree, QItemSelection(index, index));
    file_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    file_menu->popup(event->globalPosition().toPoint());
}

void VelmoraManager::show_file_menu_from_keyboard() {
    QModelIndex index = file_tree->currentIndex();
    if (!index.isValid() && file_tree->topLevelItemCount() > 0) index = file_tree->model()->index(0, 0);
    if (!index.isValid()) return;
    // The menu acts on the selection; a current row outside it becomes it.
    if (!file_tree->selectionModel()->isRowSelected(index.row(), index.parent())) {
        select_rows(file_tree, QItemSelection(index, index));
        file_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    file_tree->scrollTo(index);
    const QRect row = file_tree->visualRect(index);
    file_menu->popup(file_tree->viewport()->mapToGlobal(QPoint(row.left() + 20, row.bottom())));
}

void VelmoraManager::set_file_status(std::string_view status) {
    const auto rows = selected_rows_in_order(file_tree);
    if (rows.isEmpty()) {
        ui.information(box_title::notice,
                       QStringLiteral("请先选择要操作的文件\n\n提示：按住Ctrl可以多选，按住Shift可以范围选择"));
        return;
    }
    const QString status_text = to_qstring(status);
    set_row_statuses(file_tree, rows, status_text);
    for (auto* row : rows) state.file_status[row_relative_path(row)] = std::string(status);
    apply_file_mark_filter();
    refresh_unsaved_marker();
    remodel_build();
    set_status(QStringLiteral("已将 %1 个文件标记为 %2").arg(rows.size()).arg(status_text));
}

void VelmoraManager::select_all_files() {
    const int count = file_tree->topLevelItemCount();
    if (count == 0) {
        ui.information(box_title::notice, QStringLiteral("没有可选择的文件，请先扫描文件"));
        return;
    }
    file_tree->selectAll();
    set_status(QStringLiteral("已选中全部 %1 个文件").arg(count));
}

void VelmoraManager::invert_selection() {
    // The selection is read once and rebuilt as runs of rows: asking each row
    // whether it is selected, or selecting row by row, costs a pass over every
    // range of the selection per row.
    const int total = file_tree->topLevelItemCount();
    std::vector<bool> selected(static_cast<std::size_t>(total), false);
    for (const QModelIndex& index : file_tree->selectionModel()->selectedRows())
        if (!index.parent().isValid()) selected[static_cast<std::size_t>(index.row())] = true;
    QItemSelection inverted;
    int count = 0;
    for (int row = 0; row < total;) {
        if (selected[static_cast<std::size_t>(row)]) {
            ++row;
            continue;
        }
        const int first = row;
        while (row < total && !selected[static_cast<std::size_t>(row)]) ++row;
        inverted.select(file_tree->model()->index(first, 0), file_tree->model()->index(row - 1, 0));
        count += row - first;
    }
    select_rows(file_tree, inverted);
    set_status(QStringLiteral("已选中 %1 个文件").arg(count));
}

void VelmoraManager::apply_file_mark_filter() {
    const QStringList shown = file_mark_filter->currentData().toStringList();
    for (int index = 0; index < file_tree->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = file_tree->topLevelItem(index);
        const bool hidden = !shown.isEmpty() && !shown.contains(row->text(status_column));
        if (row->isHidden() != hidden) row->setHidden(hidden);
    }
}

void VelmoraManager::clear_selection() {
    file_tree->clearSelection();
    set_status(QStringLiteral("已清除选择"));
}

}  // namespace velmora
