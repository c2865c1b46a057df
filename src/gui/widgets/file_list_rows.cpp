#include "gui/widgets/file_list_rows.h"

#include <map>

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include "gui/widgets/file_list_view.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/status_cue_delegate.h"
#include "state/file_status.h"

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
// the shared prefix on, the shown path; equal file names share one text; the
// status is the list's, read when it is drawn. So 30,000 rows take a few
// megabytes.
class FileRow final : public QTreeWidgetItem {
public:
    // `shown_from`: where the shown path starts in `identity`; -1 for ".".
    FileRow(QString file_name, QByteArray identity, qsizetype shown_from, qsizetype count, qsizetype value_count)
        : file_name_(std::move(file_name)),
          identity_(std::move(identity)),
          shown_from_(shown_from),
          count_(count),
          value_count_(value_count) {}

    QVariant data(int column, int role) const override {
        if (is_text_role(role)) {
            switch (column) {
                case file_name_column: return file_name_;
                case shown_path_column: return shown_path();
                case status_column: return status_text();
                case count_column: return count_text(count_, value_count_);
                default: break;
            }
        }
        if (role == status_cue_role && column == status_column) return static_cast<int>(status_cue(status()));
        if (role == Qt::ToolTipRole && column == shown_path_column) return QString::fromUtf8(identity_);
        if (role == identity_role && column == file_name_column) return identity_;
        return QTreeWidgetItem::data(column, role);
    }

    void announce_change() { emitDataChanged(); }

    void setData(int column, int role, const QVariant& value) override {
        // The status is the list's to say: it is not kept in the row.
        if (!is_text_role(role) || column < file_name_column || column > count_column || column == status_column) {
            QTreeWidgetItem::setData(column, role, value);
            return;
        }
        switch (column) {
            case file_name_column: file_name_ = value.toString(); break;
            case shown_path_column: set_shown_path(value.toString()); break;
            default:
                count_ = value.toString().toLongLong();
                value_count_ = 0;
                break;
        }
        emitDataChanged();
    }

private:
    FileStatus status() const {
        if (const auto* list = dynamic_cast<const FileListView*>(treeWidget()))
            return list->status_of(identity_.toStdString());
        return FileStatus::unset;
    }
    QString status_text() const {
        if (const auto* list = dynamic_cast<const FileListView*>(treeWidget()))
            return list->status_text(identity_.toStdString());
        return to_qstring(file_status_name(FileStatus::unset));
    }
    static StatusCue status_cue(FileStatus status) {
        switch (status) {
            case FileStatus::required: return StatusCue::required_file;
            case FileStatus::optional: return StatusCue::optional_file;
            case FileStatus::unset: break;
        }
        return StatusCue::none;
    }
    QString shown_path() const {
        if (!replaced_shown_path_.isNull()) return replaced_shown_path_;
        return shown_from_ < 0 ? QStringLiteral(".") : QString::fromUtf8(identity_.sliced(shown_from_));
    }
    void set_shown_path(QString shown) { replaced_shown_path_ = std::move(shown); }

    QString file_name_;
    QByteArray identity_;  // the path's exact bytes (see row_relative_path)
    QString replaced_shown_path_;  // null unless something set another text
    qsizetype shown_from_;
    qsizetype count_;
    qsizetype value_count_;  // shown only when the file defines nothing
};

}  // namespace

FileListRows::FileListRows(const std::vector<FileInfo>& files) {
    const auto shown = shown_paths(files);
    // Few distinct names: each becomes one shared text.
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
                             static_cast<qsizetype>(file.config_count),
                             static_cast<qsizetype>(file.value_count));
        if (file.config_count > 0) ++defining_;
        else if (file.value_count > 0) ++values_only_;
    }
}

FileListRows::~FileListRows() { qDeleteAll(rows_); }

QList<QTreeWidgetItem*> FileListRows::take() { return std::exchange(rows_, {}); }

void announce_row_change(QTreeWidgetItem* row) {
    if (auto* file_row = dynamic_cast<FileRow*>(row)) file_row->announce_change();
}

std::string row_relative_path(const QTreeWidgetItem* row) {
    return row->data(file_name_column, identity_role).toByteArray().toStdString();
}

}  // namespace velmora
