#pragma once

#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

namespace velmora {

// The selected rows of a list view that are shown, in list order; the view
// itself hands them back in the order they were selected.
QList<QTreeWidgetItem*> selected_rows_in_order(QTreeWidget* tree);

}  // namespace velmora
