// Reading the settings file at start and writing it with "保存配置".
#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "gui/controller/velmora_manager.h"
#include "gui/widgets/qt_text.h"
#include "state/column_width_saver.h"
#include "gui/widgets/list_columns.h"
#include "state/settings_file.h"

namespace velmora {

void VelmoraManager::load_config() {
    std::error_code error;
    if (!std::filesystem::exists(state.config_file, error)) return;

    auto document = read_settings_document(state.config_file);
    if (!document) {
        ui.warning(box_title::warning, QStringLiteral("加载配置失败: ") + to_qstring(document.error()));
        return;
    }
    const auto taken = take_settings(*document, state);
    note_saved(state);  // what was taken, even in part, is what the file holds
    dir_label->setText(to_qstring(native_path_text(state.scan_directory)));
    header_form_box->setCurrentIndex(header_form_box->findData(to_qstring(header_form_name(state.header_form))));
    effective_header_box->setChecked(state.effective_header);
    if (!taken) {
        ui.warning(box_title::warning, QStringLiteral("加载配置失败: ") + to_qstring(taken.error()));
        return;
    }
    print_diagnostic(std::string(diagnostic::loaded) + format_width_map(state.column_widths));
    if (settings_hide_left_panel(*document) && state.left_panel_visible) toggle_left_panel();
    set_status(QStringLiteral("配置已加载"));
}

void VelmoraManager::save_config() {
    const auto saved = [&] {
        // No width save may land after this write with older widths.
        const auto no_width_save = width_saver->exclusive();
        return write_settings_document(state.config_file, settings_document(state));
    }();
    // A failed write may have dropped a waiting width save: the next release saves again.
    widths_in_file = saved ? std::optional(state.column_widths) : std::nullopt;
    if (!saved) {
        ui.error(box_title::error, QStringLiteral("保存配置失败: ") + to_qstring(saved.error()));
        return;
    }
    note_saved(state);
    refresh_unsaved_marker();
    const QString done = QStringLiteral("配置已保存");
    ui.information(box_title::success, done);
    set_status(done);
}

}  // namespace velmora
