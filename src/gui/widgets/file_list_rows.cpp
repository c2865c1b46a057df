#include "gui/widgets/file_list_rows.h"

#include <map>

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "gui/widgets/qt_text.h"

namespace velmora {
namespace {

constexpr int identity_role = Qt::UserRole;

bool is_text_role(int role) { return role == Qt::DisplayRole || role == Qt::EditRole; }

// The count column's text: the number of settings, and for a file that
// defines none the number of values it sets, "0（设置 12 项）".
QString count_text(qsizetype count, qsizetype value_count) {
    if (count == 0 && value_count > 0) return QStringLiteral("0（设置 %1 项）").arg(value_count);
    return QString::number(count);
}

// A file list row that keeps its file's record once and answers the view's
// questions from it, instead of a copy of every text per column and role:
// the whole path is the identity, the path's tooltip and, from the end of
// the shared prefix on, the shown path; equal file names and statuses share
// one text. So 30,000 rows take a few megabytes.
class FileRow final : public QTreeWidgetItem {
public:
    // `shown_from`: where the shown path starts in `identity`; -1 for ".".
    FileRow(QString file_name, QByteArray identity, qsizetype shown_from, QString status, qsizetype count,
            qsizetype value_count)
        : file_name_(std::move(file_name)),
          status_(std::move(status)),
          identity_(std::move(identity)),
          shown_from_(shown_from),
          count_(count),
          value_count_(value_count) {}

    QVariant data(int column, int role) const override {
        if (is_text_role(role)) {
            switch (column) {
                case file_name_column: return file_name_;
                case shown_path_column: return shown_path();
                case status_column: return status_;
                case count_column: return count_text(count_, value_count_);
                default: break;
            }
        }
        if (role == Qt::ToolTipRole && column == shown_path_column) return QString::fromUtf8(identity_);
        if (role == identity_role && column == file_name_column) return identity_;
        return QTreeWidgetItem::data(column, role);
    }

    // Changes the status without telling the view (see set_row_statuses).
    void set_status_quietly(const QString& status) { status_ = status; }
    void announce_change() { emitDataChanged(); }

    void setData(int column, int role, const QVariant& value) override {
        if (!is_text_role(role) || column < file_name_column || column > count_column) {
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        switch (column) {
            case file_name_column: file_name_ = value.toString(); break;
            case shown_path_column: set_shown_path(value.toString()); break;
            case status_column: status_ = value.toString(); break;
            default:
                count_ = value.toString().toLongLong();
                value_count_ = 0;
                break;
        }
        emitDataChanged();
    }

private:
    QString shown_path() const {
        if (!replaced_shown_path_.isNull()) return replaced_shown_path_;
        return shown_from_ < 0 ? QStringLiteral(".") : QString::fromUtf8(identity_.sliced(shown_from_));
    }
    void set_shown_path(QString shown) { replaced_shown_path_ = std::move(shown); }

    QString file_name_;
    QString status_;
    QByteArray identity_;  // the path's exact bytes (see row_relative_path)
    QString replaced_shown_path_;  // null unless something set another text
    qsizetype shown_from_;
    qsizetype count_;
    qsizetype value_count_;  // shown only when the file defines nothing
};

}  // namespace

FileListRows::FileListRows(const std::vector<FileInfo>& files) {
    const auto shown = shown_paths(files);
    // Few distinct names and statuses: each becomes one shared text.
    std::map<std::string, QString, std::less<>> shared_texts;
    const auto shared = [&](const std::string& text) {
        auto found = shared_texts.find(text);
        if (found == shared_texts.end()) found = shared_texts.emplace(text, to_qstring(text)).first;
        return found->second;
    };
    rows_.reserve(static_cast<qsizetype>(files.size()));
    for (std::size_t index = 0; index < files.size(); ++index) {
        const FileInfo& file = files[index];
        // The identity keeps the path's exact bytes: as a QString, a folder name
        // that is not UTF-8 would turn into U+FFFD and name no file.
        // The shown path is the whole path's end, or "." when the prefix is all of it.
        const std::string& shown_path = shown[index];
        const bool is_end = shown_path.size() <= file.rel_path.size() && file.rel_path.ends_with(shown_path);
        const auto shown_from = is_end ? static_cast<qsizetype>(file.rel_path.size() - shown_path.size()) : qsizetype{-1};
        rows_ << new FileRow(shared(file.file_name), QByteArray::fromStdString(file.rel_path), shown_from,
                             shared(file.status), static_cast<qsizetype>(file.config_count),
                             static_cast<qsizetype>(file.value_count));
        if (file.config_count > 0) ++defining_;
        else if (file.value_count > 0) ++values_only_;
    }
}

FileListRows::~FileListRows() { qDeleteAll(rows_); }

QList<QTreeWidgetItem*> FileListRows::take() { return std::exchange(rows_, {}); }

void set_row_statuses(QTreeWidget* list, const QList<QTreeWidgetItem*>& rows, const QString& status) {
    for (auto* row : rows) {
        if (auto* file_row = dynamic_cast<FileRow*>(row))
            file_row->set_status_quietly(status);
        else
            row->setText(status_column, status);
    }
    // Each announcement makes the list search its rows for the changed one
    // the first time a row changes, which would take seconds for every row
    // of a big tree. Rows out of view are painted from their data when they
    // come into view, so only the rows in view are announced, and painted.
    const QModelIndex first_shown = list->indexAt(QPoint(0, 0));
    if (!first_shown.isValid()) return;
    const QModelIndex last_shown = list->indexAt(QPoint(0, list->viewport()->height() - 1));
    const int last = last_shown.isValid() ? last_shown.row() : list->topLevelItemCount() - 1;
    for (int row = first_shown.row(); row <= last; ++row)
        if (auto* file_row = dynamic_cast<FileRow*>(list->topLevelItem(row))) file_row->announce_change();
    list->viewport()->update();
}

std::string row_relative_path(const QTreeWidgetItem* row) {
    return row->data(file_name_column, identity_role).toByteArray().toStdString();
}

}  // namespace velmora
