#pragma once

// The controller's widgets as a test finds them: by their object names, below
// the main window, as a user finds them on the screen. Each is null when the
// window does not hold it now (the busy dialog once the job is over).

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>

#include "gui/controller/velmora_manager.h"
#include "gui/widgets/busy_dialog.h"
#include "gui/widgets/check_dialog.h"
#include "gui/widgets/config_table_rows.h"
#include "gui/widgets/config_table_view.h"
#include "gui/widgets/file_list_view.h"
#include "gui/widgets/find_dialog.h"
#include "gui/widgets/target_chooser.h"

namespace velmora::testing {

template <class Widget>
Widget* find_widget(const VelmoraManager& m, const char* name) {
    return m.main_window()->findChild<Widget*>(QString::fromLatin1(name));
}

#define VELMORA_WIDGET(type, name) \
    inline type* name(const VelmoraManager& m) { return find_widget<type>(m, #name); }

VELMORA_WIDGET(QSplitter, main_container)
VELMORA_WIDGET(QFrame, left_frame)
VELMORA_WIDGET(QFrame, right_frame)
VELMORA_WIDGET(QLabel, dir_label)
VELMORA_WIDGET(FileListView, file_tree)
VELMORA_WIDGET(QMenu, file_menu)
VELMORA_WIDGET(QLabel, current_file_label)
VELMORA_WIDGET(ConfigTableView, config_tree)
VELMORA_WIDGET(QLineEdit, config_filter)
VELMORA_WIDGET(QComboBox, file_mark_filter)
VELMORA_WIDGET(QLabel, status_bar)
VELMORA_WIDGET(QPushButton, toggle_button)
VELMORA_WIDGET(QPushButton, choose_directory_button)
VELMORA_WIDGET(QPushButton, scan_files_button)
VELMORA_WIDGET(QPushButton, select_all_button)
VELMORA_WIDGET(QPushButton, invert_selection_button)
VELMORA_WIDGET(QPushButton, clear_selection_button)
VELMORA_WIDGET(QPushButton, mark_required_button)
VELMORA_WIDGET(QPushButton, mark_optional_button)
VELMORA_WIDGET(QPushButton, clear_mark_button)
VELMORA_WIDGET(QPushButton, mark_target_button)
VELMORA_WIDGET(QPushButton, generate_header_button)
VELMORA_WIDGET(QPushButton, save_config_button)
VELMORA_WIDGET(QPushButton, load_header_button)
VELMORA_WIDGET(QPushButton, mark_config_required_button)
VELMORA_WIDGET(QPushButton, mark_config_optional_button)
VELMORA_WIDGET(QPushButton, edit_selected_button)
VELMORA_WIDGET(QPushButton, save_header_button)
VELMORA_WIDGET(QPushButton, find_button)
VELMORA_WIDGET(QPushButton, check_button)
VELMORA_WIDGET(QComboBox, header_form_box)
VELMORA_WIDGET(BusyDialog, busy_dialog)
VELMORA_WIDGET(QLabel, busy_status)
VELMORA_WIDGET(QProgressBar, busy_progress)
VELMORA_WIDGET(FindDialog, find_dialog)
VELMORA_WIDGET(CheckDialog, check_dialog)
VELMORA_WIDGET(TargetChooser, target_chooser)

#undef VELMORA_WIDGET

// The configuration table's rows as the user sees them: those the filter shows.
inline int config_row_count(const VelmoraManager& m) { return config_tree(m)->model()->rowCount(); }
inline QModelIndex config_cell(const VelmoraManager& m, int row, int column) {
    return config_tree(m)->model()->index(row, column);
}
inline ConfigRowTexts config_row_texts(const VelmoraManager& m, int row) {
    ConfigRowTexts texts;
    for (int column = 0; column < config_column_count; ++column)
        texts[static_cast<std::size_t>(column)] = config_cell(m, row, column).data().toString();
    return texts;
}
inline QString config_text(const VelmoraManager& m, int row, int column) {
    return config_cell(m, row, column).data().toString();
}
// The names of the shown rows, in table order.
inline QStringList config_names(const VelmoraManager& m) {
    QStringList names;
    for (int row = 0; row < config_row_count(m); ++row) names << config_text(m, row, name_column);
    return names;
}
inline QPoint config_cell_centre(const VelmoraManager& m, int row, int column) {
    config_tree(m)->scrollTo(config_cell(m, row, column));
    return config_tree(m)->visualRect(config_cell(m, row, column)).center();
}
// Makes a row the current one and the only one selected, as a click does.
inline void choose_config_row(const VelmoraManager& m, int row) {
    config_tree(m)->setCurrentIndex(config_cell(m, row, name_column));
}
inline void select_config_rows(const VelmoraManager& m, std::initializer_list<int> rows) {
    auto* selection = config_tree(m)->selectionModel();
    selection->clearSelection();
    for (int row : rows)
        selection->select(config_cell(m, row, name_column), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Copies of the stored marks and values, which a test may index freely.
// The rows of the finder's 设置此值的位置, their cells joined by "|".
inline QStringList setter_rows(const QTreeWidget* setters) {
    QStringList rows;
    for (int i = 0; i < setters->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int column = 0; column < setters->columnCount(); ++column) cells << setters->topLevelItem(i)->text(column);
        rows << cells.join('|');
    }
    return rows;
}

inline Json stored_file_status(const VelmoraManager& m) { return m.app_state().file_status; }
inline Json stored_configurations(const VelmoraManager& m) { return m.app_state().configurations; }

}  // namespace velmora::testing
