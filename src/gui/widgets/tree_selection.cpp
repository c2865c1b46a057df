#include "gui/widgets/tree_selection.h"

#include <algorithm>

#include <QItemSelectionModel>
#include <QTreeWidget>

namespace velmora {

QList<QTreeWidgetItem*> selected_rows_in_order(QTreeWidget* tree) {
    QModelIndexList indexes = tree->selectionModel()->selectedRows();
    std::sort(indexes.begin(), indexes.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<QTreeWidgetItem*> rows;
    rows.reserve(indexes.size());
    for (const auto& index : indexes) {
        // A row a filter hides is never the user's to change, selected or not.
        QTreeWidgetItem* row = tree->topLevelItem(index.row());
        if (!row->isHidden()) rows << row;
    }
    return rows;
}

}  // namespace velmora
