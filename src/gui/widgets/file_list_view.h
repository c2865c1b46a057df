#pragma once

#include <string>
#include <vector>

#include <QStringList>
#include <QTreeWidget>

#include "state/app_state.h"
#include "state/user_choices.h"

class QComboBox;
class QLineEdit;
class QMenu;

namespace velmora {

class FileListRows;
class ListFitter;

// The file list: a view that owns the rows of the last scan and shows each
// file's status as the application's file statuses give it, the path filter
// and the mark filter that narrow the rows, and the menu that marks the
// selected files. Files are addressed by their relative paths.
class FileListView final : public QTreeWidget {
    Q_OBJECT

public:
    // `statuses`: relative path -> status text, as the application keeps
    // them; read whenever a row is drawn or filtered, so it must outlive the view.
    explicit FileListView(const Json& statuses, QWidget* parent = nullptr);

    // The mark filter's choice box, for the window to place.
    QComboBox* mark_filter_box() const { return mark_filter_; }
    // The path filter's text box, for the window to place.
    QLineEdit* path_filter_box() const { return path_filter_; }
    ListFitter* fitter() const { return fitter_; }
    QMenu* file_menu() const { return menu_; }

    // Replaces the rows by a scan's, which the view takes.
    void show_rows(FileListRows& rows);
    // Shows the statuses as they are now: the rows in view are redrawn and
    // the mark filter applied again.
    void refresh_statuses();
    // A file's status: unset for a file without one, or with a stored text
    // that names no status.
    FileStatus status_of(const std::string& rel_path) const;
    // What its status cell shows: the status's word, or a stored text that
    // names none as it stands (a hand-edited settings file).
    QString status_text(const std::string& rel_path) const;

    // The selected files that are shown, in list order.
    std::vector<std::string> selected_paths() const;
    bool lists_file(const std::string& rel_path) const { return row_of(rel_path) != nullptr; }
    // Makes a listed file the current and only selected row; false when it is not listed.
    bool select_file(const std::string& rel_path);
    // Clears each filter that hides a listed file, and returns what the
    // cleared ones were, as the user reads them; nothing when none hid it.
    QStringList reveal(const std::string& rel_path);
    // Selects the rows that were not selected and only those; returns how many that is.
    int invert_selected_rows();

    // Type-ahead: goes to the file whose relative path begins with what was
    // typed, whatever the current column (every file name is the same).
    void keyboardSearch(const QString& search) override;

signals:
    // The menu's choice of a status for the selected files.
    void status_chosen(velmora::FileStatus status);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTreeWidgetItem* row_of(const std::string& rel_path) const;
    // What the mark filter and the path filter let through, as they stand.
    struct ShownFiles {
        int marks = 0;      // the statuses shown, one bit each (status_bit); none for every file
        QString path_part;  // a part of the relative path, in any case; empty for every file
        bool mark_shows(const FileListView& list, const std::string& rel_path) const;
        bool path_shows(const std::string& rel_path) const;
    };
    ShownFiles shown_files() const;
    // Hides the rows the path filter or the mark filter leaves out.
    void apply_filters();
    // The menu at the row under the pointer, or for the Menu key and
    // Shift+F10 at the current row.
    void show_menu_at_pointer(QMouseEvent* event);
    void show_menu_from_keyboard();

    const Json& statuses_;
    QComboBox* mark_filter_;
    QLineEdit* path_filter_;
    QMenu* menu_;
    ListFitter* fitter_;
    // What type-ahead has gathered, and when the last key came.
    QString typed_;
    qint64 typed_at_ = 0;
};

}  // namespace velmora
