#include "scan/file_list_rows.h"

#include <QTreeWidgetItem>

#include "app/qt_text.h"

namespace velmora {
namespace {

constexpr int identity_role = Qt::UserRole;

}  // namespace

FileListRows::FileListRows(const std::vector<FileInfo>& files) {
    const auto shown = shown_paths(files);
    rows_.reserve(static_cast<qsizetype>(files.size()));
    for (std::size_t index = 0; index < files.size(); ++index) {
        const FileInfo& file = files[index];
        auto* row = new QTreeWidgetItem;
        row->setText(file_name_column, to_qstring(file.file_name));
        row->setText(shown_path_column, to_qstring(shown[index]));
        row->setToolTip(shown_path_column, to_qstring(file.rel_path));
        row->setText(status_column, to_qstring(file.status));
        row->setText(count_column, QString::number(file.config_count));
        // The identity keeps the path's exact bytes: as a QString, a folder name
        // that is not UTF-8 would turn into U+FFFD and name no file.
        row->setData(file_name_column, identity_role, QByteArray::fromStdString(file.rel_path));
        rows_ << row;
    }
}

FileListRows::~FileListRows() { qDeleteAll(rows_); }

QList<QTreeWidgetItem*> FileListRows::take() { return std::exchange(rows_, {}); }

std::string row_relative_path(const QTreeWidgetItem* row) {
    return row->data(file_name_column, identity_role).toByteArray().toStdString();
}

}  // namespace velmora
