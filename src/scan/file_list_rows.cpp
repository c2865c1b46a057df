#include "scan/file_list_rows.h"

#include "app/qt_text.h"

namespace velmora {
namespace {

constexpr int identity_role = Qt::UserRole;

}  // namespace

QTreeWidgetItem* make_file_row(const FileInfo& file, const std::string& shown) {
    auto* row = new QTreeWidgetItem(QStringList{to_qstring(file.file_name), to_qstring(shown),
                                                to_qstring(file.status), QString::number(file.config_count)});
    row->setData(file_name_column, identity_role, to_qstring(file.rel_path));
    return row;
}

std::string row_relative_path(const QTreeWidgetItem* row) {
    return to_utf8(row->data(file_name_column, identity_role).toString());
}

}  // namespace velmora
