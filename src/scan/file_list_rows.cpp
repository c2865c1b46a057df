#include "scan/file_list_rows.h"

#include <QTreeWidgetItem>

#include "app/qt_text.h"
#include "scan/path_order.h"

namespace velmora {
namespace {

constexpr int identity_role = Qt::UserRole;

}  // namespace

FileListRows::FileListRows(const std::vector<FileInfo>& files) {
    if (files.empty()) return;
    std::vector<std::string> relative_paths;
    relative_paths.reserve(files.size());
    for (const auto& file : files) relative_paths.push_back(file.rel_path);
    const auto prefix = common_path_prefix(relative_paths);

    rows_.reserve(static_cast<qsizetype>(files.size()));
    for (const auto& file : files) {
        auto* row = new QTreeWidgetItem;
        row->setText(file_name_column, to_qstring(file.file_name));
        row->setText(shown_path_column, to_qstring(shown_path(file.rel_path, prefix)));
        row->setText(status_column, to_qstring(file.status));
        row->setText(count_column, QString::number(file.config_count));
        row->setData(file_name_column, identity_role, to_qstring(file.rel_path));
        rows_ << row;
    }
}

FileListRows::~FileListRows() { qDeleteAll(rows_); }

QList<QTreeWidgetItem*> FileListRows::take() { return std::exchange(rows_, {}); }

std::string row_relative_path(const QTreeWidgetItem* row) {
    return to_utf8(row->data(file_name_column, identity_role).toString());
}

}  // namespace velmora
