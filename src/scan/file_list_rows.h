#pragma once

#include <string>

#include <QTreeWidgetItem>

#include "scan/file_scan.h"

namespace velmora {

// Columns of the file list's rows.
enum FileListColumn { file_name_column = 0, shown_path_column = 1, status_column = 2, count_column = 3 };

// A file list row; its full relative path, the file's identity, rides along
// unseen.
QTreeWidgetItem* make_file_row(const FileInfo& file, const std::string& shown);

// The full relative path of a file list row.
std::string row_relative_path(const QTreeWidgetItem* row);

}  // namespace velmora
