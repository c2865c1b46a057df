#include "gui/widgets/file_list_view.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include "gui/widgets/file_list_rows.h"
#include "gui/widgets/filter_box.h"
#include "gui/widgets/list_columns.h"
#include "gui/widgets/list_fitter.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/status_cue_delegate.h"
#include "gui/widgets/ui_texts.h"

namespace velmora {
namespace {

void select_rows(QTreeWidget* tree, const QItemSelection& selection) {
    tree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// A path's folder: all but its last component (the file's own name).
QString folder_of(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut < 0 ? QString() : path.left(cut);
}

// A status's bit in the mark filter's set of shown statuses.
int status_bit(FileStatus status) { return 1 << static_cast<int>(status); }

QString without_trailing_separators(QString path) {
    while (path.endsWith(u'/') || path.endsWith(u'\\')) path.chop(1);
    return path;
}

}  // namespace

FileListView::FileListView(const Json& statuses, QWidget* parent)
    : QTreeWidget(parent),
      statuses_(statuses),
      mark_filter_(new QComboBox(this)),
      path_filter_(new QLineEdit(this)),
      menu_(new QMenu(this)) {
    setObjectName("file_tree");
    setColumnCount(static_cast<int>(file_tree_list.columns.size()));
    QStringList headings;
    for (const auto& column : file_tree_list.columns) headings << to_qstring(column.heading);
    setHeaderLabels(headings);
    setHeaderHidden(false);
    setRootIsDecorated(false);
    // Every row is 45 pixels high, so the view need not measure each one.
    setUniformRowHeights(true);
    // Paths differ in their folders, so a long one keeps both ends.
    setTextElideMode(Qt::ElideMiddle);
    setItemDelegateForColumn(status_column, new StatusCueDelegate(this));
    // The file name (always syscfg.yml) and the path give way on a narrow screen.
    fitter_ = new ListFitter(this, header(), {file_name_column, shown_path_column}, [this](int height) {
        setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }").arg(height));
        doItemsLayout();
    });

    // Narrows the list to the files whose relative path holds the text, in any case.
    set_up_filter_box(path_filter_,
                      {QStringLiteral("file_path_filter"), QStringLiteral("按路径筛选…"),
                       QStringLiteral("按路径筛选文件"),
                       QStringLiteral("只显示相对路径包含此文字的文件，不区分大小写（Esc 清除）")},
                      [this] { apply_filters(); });
    path_filter_->setMinimumWidth(90);

    // Narrows the list to the files of the build, or to one mark.
    mark_filter_->setObjectName("file_mark_filter");
    mark_filter_->setAccessibleName(QStringLiteral("按标记显示文件"));
    mark_filter_->addItem(QStringLiteral("全部文件"));
    mark_filter_->addItem(QStringLiteral("必须和可选"),
                          status_bit(FileStatus::required) | status_bit(FileStatus::optional));
    mark_filter_->addItem(QStringLiteral("仅必须"), status_bit(FileStatus::required));
    mark_filter_->addItem(QStringLiteral("仅可选"), status_bit(FileStatus::optional));
    connect(mark_filter_, &QComboBox::currentIndexChanged, this, [this] { apply_filters(); });

    menu_->setObjectName("file_menu");
    menu_->setTearOffEnabled(false);
    for (const auto& [text, status] :
         {std::pair{ui_text::mark_required, FileStatus::required},
          std::pair{ui_text::mark_optional, FileStatus::optional}, std::pair{ui_text::clear_mark, FileStatus::unset}})
        menu_->addAction(text, this, [this, status = status] { emit status_chosen(status); });
}

void FileListView::show_rows(FileListRows& rows) {
    clear();
    addTopLevelItems(rows.take());
    apply_filters();
}

QString FileListView::status_text(const std::string& rel_path) const {
    const auto found = statuses_.is_object() ? statuses_.find(rel_path) : statuses_.end();
    return to_qstring(found == statuses_.end() ? std::string(file_status_name(FileStatus::unset)) : stored_text(*found));
}

FileStatus FileListView::status_of(const std::string& rel_path) const {
    if (!statuses_.is_object()) return FileStatus::unset;
    const auto found = statuses_.find(rel_path);
    return found == statuses_.end() ? FileStatus::unset : file_status_of(*found);
}

void FileListView::refresh_statuses() {
    // Each announcement makes the list search its rows for the changed one
    // the first time a row changes, which would take seconds for every row
    // of a big tree. Rows out of view are drawn from the statuses when they
    // come into view, so only the rows in view are announced, and drawn.
    const QModelIndex first_shown = indexAt(QPoint(0, 0));
    if (first_shown.isValid()) {
        const QModelIndex last_shown = indexAt(QPoint(0, viewport()->height() - 1));
        const int last = last_shown.isValid() ? last_shown.row() : topLevelItemCount() - 1;
        for (int row = first_shown.row(); row <= last; ++row) announce_row_change(topLevelItem(row));
        viewport()->update();
    }
    apply_filters();
}

FileListView::ShownFiles FileListView::shown_files() const {
    return {mark_filter_->currentData().toInt(), path_filter_->text()};
}

bool FileListView::ShownFiles::mark_shows(const FileListView& list, const std::string& rel_path) const {
    return marks == 0 || (marks & status_bit(list.status_of(rel_path))) != 0;
}

bool FileListView::ShownFiles::path_shows(const std::string& rel_path) const {
    return path_part.isEmpty() || QString::fromStdString(rel_path).contains(path_part, Qt::CaseInsensitive);
}

void FileListView::apply_filters() {
    // The filters are read once per pass: this runs on every key typed in the path box.
    const ShownFiles shown = shown_files();
    for (int index = 0; index < topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = topLevelItem(index);
        const std::string path = row_relative_path(row);
        const bool hidden = !shown.mark_shows(*this, path) || !shown.path_shows(path);
        if (row->isHidden() != hidden) row->setHidden(hidden);
    }
}

std::vector<std::string> FileListView::selected_paths() const {
    // The selection model hands rows back in the order they were selected.
    QModelIndexList indexes = selectionModel()->selectedRows();
    std::sort(indexes.begin(), indexes.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(indexes.size()));
    for (const auto& index : indexes) {
        // A row the filter hides is never the user's to change, selected or not.
        const QTreeWidgetItem* row = topLevelItem(index.row());
        if (!row->isHidden()) paths.push_back(row_relative_path(row));
    }
    return paths;
}

QTreeWidgetItem* FileListView::row_of(const std::string& rel_path) const {
    for (int index = 0; index < topLevelItemCount(); ++index)
        if (row_relative_path(topLevelItem(index)) == rel_path) return topLevelItem(index);
    return nullptr;
}

bool FileListView::select_file(const std::string& rel_path) {
    QTreeWidgetItem* file_row = row_of(rel_path);
    if (!file_row) return false;
    clearSelection();
    setCurrentItem(file_row);
    scrollToItem(file_row);
    return true;
}

QStringList FileListView::reveal(const std::string& rel_path) {
    // Each filter is asked on its own, so that only those that hide the file are cleared.
    QStringList cleared;
    if (!lists_file(rel_path)) return cleared;
    const ShownFiles shown = shown_files();
    if (!shown.mark_shows(*this, rel_path)) {
        cleared << QStringLiteral("文件标记筛选「%1」").arg(mark_filter_->currentText());
        mark_filter_->setCurrentIndex(0);  // 全部文件
    }
    if (!shown.path_shows(rel_path)) {
        cleared << QStringLiteral("路径筛选「%1」").arg(path_filter_->text());
        path_filter_->clear();
    }
    return cleared;
}

int FileListView::invert_selected_rows() {
    // The selection is read once and rebuilt as runs of rows: asking each row
    // whether it is selected, or selecting row by row, costs a pass over every
    // range of the selection per row.
    const int total = topLevelItemCount();
    std::vector<bool> selected(static_cast<std::size_t>(total), false);
    for (const QModelIndex& index : selectionModel()->selectedRows())
        if (!index.parent().isValid()) selected[static_cast<std::size_t>(index.row())] = true;
    QItemSelection inverted;
    int count = 0;
    for (int row = 0; row < total;) {
        if (selected[static_cast<std::size_t>(row)]) {
            ++row;
            continue;
        }
        const int first = row;
        while (row < total && !selected[static_cast<std::size_t>(row)]) ++row;
        inverted.select(model()->index(first, 0), model()->index(row - 1, 0));
        count += row - first;
    }
    select_rows(this, inverted);
    return count;
}

void FileListView::keyboardSearch(const QString& search) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - typed_at_ > QApplication::keyboardInputInterval()) typed_.clear();
    typed_at_ = now;
    typed_ += search;
    if (typed_.isEmpty()) return;

    // A folder typed whole is that folder's file, not the first of the
    // longer paths that begin with it; the shown path counts as the full one.
    const QString folder = without_trailing_separators(typed_);
    QTreeWidgetItem* exact = nullptr;
    QTreeWidgetItem* first_beginning = nullptr;
    for (int index = 0; index < topLevelItemCount() && !exact; ++index) {
        QTreeWidgetItem* row = topLevelItem(index);
        if (row->isHidden()) continue;
        for (const QString& path : {QString::fromStdString(row_relative_path(row)), row->text(shown_path_column)}) {
            if (!folder.isEmpty() && folder_of(path).compare(folder, Qt::CaseInsensitive) == 0) exact = row;
            if (!first_beginning && path.startsWith(typed_, Qt::CaseInsensitive)) first_beginning = row;
        }
    }
    QTreeWidgetItem* found = exact ? exact : first_beginning;
    if (!found) return;
    const QModelIndex index = indexFromItem(found, currentIndex().isValid() ? currentIndex().column() : 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void FileListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) show_menu_at_pointer(event);
    QTreeWidget::mousePressEvent(event);
}

void FileListView::keyPressEvent(QKeyEvent* event) {
    // The Menu key and Shift+F10 open the same menu for the selected files.
    const bool asks_for_menu =
        event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (!asks_for_menu) return QTreeWidget::keyPressEvent(event);
    show_menu_from_keyboard();
    event->accept();
}

void FileListView::show_menu_at_pointer(QMouseEvent* event) {
    // Only the pointer's height counts: any column of the row will do.
    const QModelIndex index = indexAt(QPoint(0, event->position().toPoint().y()));
    if (!index.isValid()) return;
    // One selection change, so the editor loads the row once.
    select_rows(this, QItemSelection(index, index));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    menu_->popup(event->globalPosition().toPoint());
}

void FileListView::show_menu_from_keyboard() {
    QModelIndex index = currentIndex();
    if (!index.isValid() && topLevelItemCount() > 0) index = model()->index(0, 0);
    if (!index.isValid()) return;
    // The menu acts on the selection; a current row outside it becomes it.
    if (!selectionModel()->isRowSelected(index.row(), index.parent())) {
        select_rows(this, QItemSelection(index, index));
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    scrollTo(index);
    const QRect row = visualRect(index);
    menu_->popup(viewport()->mapToGlobal(QPoint(row.left() + 20, row.bottom())));
}

}  // namespace velmora
