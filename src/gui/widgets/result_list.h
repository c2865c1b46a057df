#pragma once

#include <QHeaderView>
#include <QStringList>
#include <QTreeWidget>

namespace velmora {

// A flat list of results under fixed headings, as the finder and the check
// show them; long texts are shortened in the middle.
inline QTreeWidget* make_result_list(const QStringList& headings, const char* name, const QString& accessible_name) {
    auto* list = new QTreeWidget;
    list->setObjectName(name);
    list->setAccessibleName(accessible_name);
    list->setHeaderLabels(headings);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setTextElideMode(Qt::ElideMiddle);
    list->header()->setSectionsMovable(false);
    return list;
}

}  // namespace velmora
