// The file list's pop-up menu.
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

#include "app/velmora_manager.h"

namespace velmora {

void VelmoraManager::show_file_menu(QMouseEvent* event) {
    // Only the pointer's height counts: any column of the row will do.
    const QModelIndex index = file_tree->indexAt(QPoint(0, event->position().toPoint().y()));
    if (!index.isValid()) return;
    // One selection change, so the editor loads the row once.
    file_tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    file_tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    file_menu->popup(event->globalPosition().toPoint());
}

}  // namespace velmora
