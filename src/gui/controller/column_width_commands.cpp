// Recording column widths on every left-button release on a list, saving them
// into the settings file and applying them at start.
#include <vector>

#include <QHeaderView>
#include <QMenu>
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/config_table_view.h"
#include "gui/widgets/file_list_view.h"
#include "gui/widgets/list_fitter.h"
#include "gui/widgets/qt_text.h"
#include "state/column_width_saver.h"
#include "gui/widgets/list_columns.h"

namespace velmora {

QHeaderView* VelmoraManager::list_headings(const ListSpec& list) const {
    return list.member == file_tree_list.member ? file_list->header() : config_table->horizontalHeader();
}

ListFitter* VelmoraManager::list_fitter(const ListSpec& list) const {
    return list.member == file_tree_list.member ? file_list->fitter() : config_table->fitter();
}

void VelmoraManager::show_column_menu(const ListSpec& list, const QPoint& at) {
    QHeaderView* headings = list_headings(list);
    const bool is_file_tree = list.member == file_tree_list.member;
    auto* menu = new QMenu(headings);
    menu->setObjectName(is_file_tree ? "file_tree_column_menu" : "config_tree_column_menu");
    menu->setAttribute(Qt::WA_DeleteOnClose);
    int shown = 0;
    for (int column = 0; column < headings->count(); ++column) shown += !headings->isSectionHidden(column);
    for (int column = 0; column < static_cast<int>(list.columns.size()); ++column) {
        QAction* action = menu->addAction(to_qstring(list.columns[static_cast<std::size_t>(column)].heading));
        action->setCheckable(true);
        action->setChecked(!headings->isSectionHidden(column));
        action->setEnabled(headings->isSectionHidden(column) || shown > 1);  // one column always stays
        QObject::connect(action, &QAction::toggled, post_target,
                         [this, headings, &list, is_file_tree, column](bool show) {
                             headings->setSectionHidden(column, !show);
                             list_fitter(list)->fit_columns();
                             // A hidden column is stored with width 0, so the next start hides it too.
                             record_column_widths_of(
                                 list, is_file_tree ? diagnostic::file_tree_changed : diagnostic::config_tree_changed);
                         });
    }
    menu->popup(headings->mapToGlobal(at));
}

void VelmoraManager::on_file_tree_column_resize(QEvent*) {
    record_column_widths_of(file_tree_list, diagnostic::file_tree_changed);
}

void VelmoraManager::on_config_tree_column_resize(QEvent*) {
    record_column_widths_of(config_tree_list, diagnostic::config_tree_changed);
}

void VelmoraManager::record_column_widths_of(const ListSpec& list, std::string_view changed) {
    // A column dragged wider than the list is taken as the most that fits.
    list_fitter(list)->fit_columns();
    const QHeaderView* headings = list_headings(list);
    std::vector<int> widths;
    for (int column = 0; column < static_cast<int>(list.columns.size()); ++column)
        widths.push_back(headings->sectionSize(column));
    record_column_widths(state.column_widths, width_keys(list), widths);
    print_diagnostic(std::string(changed) + format_width_map(state.column_widths));
    save_column_widths();
}

// Every release of the mouse on a list comes here: most change no width, and
// a big settings file must not make the event loop wait for the disk.
void VelmoraManager::save_column_widths() {
    if (widths_in_file == state.column_widths) return;
    widths_in_file = state.column_widths;
    width_saver->save(state.config_file, state.column_widths);
}

void VelmoraManager::report_width_save(const Status& saved, const Json& widths) {
    if (!saved) {
        widths_in_file.reset();  // the next release tries again
        print_diagnostic(std::string(diagnostic::save_failed) + saved.error());
        return;
    }
    print_diagnostic(std::string(diagnostic::saved_to) + state.config_file);
    print_diagnostic(std::string(diagnostic::saved_widths) + format_width_map(widths));
}

void VelmoraManager::apply_column_widths() {
    if (state.column_widths.empty()) {
        print_diagnostic(diagnostic::nothing_stored);
        return;
    }
    print_diagnostic(std::string(diagnostic::applying) + format_width_map(state.column_widths));
    for (const auto& list : all_lists) {
        QHeaderView* headings = list_headings(list);
        for (std::size_t column = 0; column < list.columns.size(); ++column) {
            const auto width = stored_width(state.column_widths, width_key(list, list.columns[column]));
            if (!width) continue;
            // Width 0 is a column the user hid; it keeps its width for when it is shown again.
            if (*width == 0)
                headings->setSectionHidden(static_cast<int>(column), true);
            else
                headings->resizeSection(static_cast<int>(column), *width);
            print_diagnostic(diagnostic::setting_width(list, list.columns[column], *width));
        }
    }
    // A stored width wider than the list allows is taken as the most that fits.
    for (const auto& list : all_lists) list_fitter(list)->fit_columns();
    print_diagnostic(diagnostic::applied);
}

}  // namespace velmora
