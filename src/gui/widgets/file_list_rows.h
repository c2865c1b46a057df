#pragma once

#include <string>
#include <vector>

#include <QList>

#include "scan/file_scan.h"

class QString;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora {

// Columns of the file list's rows.
enum FileListColumn { file_name_column = 0, shown_path_column = 1, status_column = 2, count_column = 3 };

// The file list's rows for a scan's records, in their order: file name, the
// path shortened by the records' common prefix, status (the list's, see
// FileListView) and count, with the
// full relative path riding along unseen as the row's identity. The rows are
// items that no view owns yet, so the scan worker builds them and the event
// loop only puts them into the list; rows never taken are deleted with this.
class FileListRows {
public:
    explicit FileListRows(const std::vector<FileInfo>& files);
    ~FileListRows();
    FileListRows(const FileListRows&) = delete;
    FileListRows& operator=(const FileListRows&) = delete;

    qsizetype size() const { return rows_.size(); }
    // The files among them that define settings in "syscfg.defs", and those
    // that define none there and set values.
    qsizetype defining() const { return defining_; }
    qsizetype values_only() const { return values_only_; }
    // Hands the rows over; the caller puts them into a view, which owns them.
    QList<QTreeWidgetItem*> take();

private:
    QList<QTreeWidgetItem*> rows_;
    qsizetype defining_ = 0;
    qsizetype values_only_ = 0;
};

// Tells the list that holds `row` that its texts changed, so that it is drawn again.
void announce_row_change(QTreeWidgetItem* row);

// The full relative path of a file list row, byte for byte as the scan found
// it (the shown texts replace bytes that are not UTF-8; the identity does not).
std::string row_relative_path(const QTreeWidgetItem* row);

}  // namespace velmora
