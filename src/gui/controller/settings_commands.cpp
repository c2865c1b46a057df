// Reading the settings file at start and writing it with "保存配置".
#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "gui/controller/change_notifier.h"
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/list_columns.h"
#include "gui/widgets/qt_text.h"
#include "state/column_width_saver.h"
#include "state/settings_file.h"
#include "state/settings_update.h"

namespace velmora {
namespace {

const QString load_failed_prefix = QStringLiteral("加载配置失败: ");

}  // namespace

void VelmoraManager::load_config() {
    const auto document = read_config_document();
    if (!document) return ui.warning(box_title::warning, load_failed_prefix + to_qstring(document.error()));
    if (!*document) return;  // no file: every field keeps its default
    if (!take_config_document(**document)) return;
    print_diagnostic(std::string(diagnostic::loaded) + format_width_map(state.column_widths));
    if (settings_hide_left_panel(**document) && state.left_panel_visible) toggle_left_panel();
    set_status(QStringLiteral("配置已加载"));
}

Result<std::optional<Json>> VelmoraManager::read_config_document() {
    auto bytes = [&] {
        // No width save may move the file on between this read and the version noted.
        const auto no_width_save = width_saver->exclusive();
        auto read = read_settings_bytes(state.config_file);
        if (read) width_saver->set_file_version(settings_version(*read));
        return read;
    }();
    if (!bytes) return bytes.failure();
    if (!*bytes) return std::optional<Json>();
    auto document = parse_settings_document(**bytes);
    if (!document) return document.failure();
    return std::optional<Json>(std::move(*document));
}

bool VelmoraManager::take_config_document(const Json& document) {
    state.build_target.reset();  // a file without one holds marks of no target
    const auto taken = take_settings(document, state);
    note_saved(state);  // what was taken, even in part, is what the file holds
    show_build_target();
    // Whatever part of the file was taken, a save of these widths would change nothing.
    widths_in_file = state.column_widths;
    dir_label->setText(to_qstring(native_path_text(state.scan_directory)));
    header_form_box->setCurrentIndex(header_form_box->findData(to_qstring(header_form_name(state.header_form))));
    whole_build_box->setChecked(state.whole_build);
    if (!taken) ui.warning(box_title::warning, load_failed_prefix + to_qstring(taken.error()));
    return taken.ok();
}

void VelmoraManager::reload_config() {
    const auto document = read_config_document();
    // A file that cannot be read leaves the window as it was.
    if (!document) return ui.warning(box_title::warning, load_failed_prefix + to_qstring(document.error()));
    // The file's marks and values replace the window's, and the lists follow.
    state.file_status = Json::object();
    state.configurations = Json::object();
    state.build_target.reset();
    show_build_target();
    bool taken = true;
    if (*document)
        taken = take_config_document(**document);
    else
        note_saved(state);  // no file holds no marks
    emit changes->file_statuses_changed();
    emit changes->setting_choices_changed();
    if (state.current_yml && !state.is_header_mode) load_yml_config(*state.current_yml);
    if (!taken) return;
    if (*document && settings_hide_left_panel(**document) == state.left_panel_visible && !state.is_header_mode)
        toggle_left_panel();
    set_status(QStringLiteral("配置已重新加载"));
}

Result<SettingsWrite> VelmoraManager::write_config(bool whatever_the_file_holds) {
    // No width save may land after this write with older widths.
    const auto no_width_save = width_saver->exclusive();
    auto written =
        replace_settings_file(state.config_file, settings_document(state),
                              whatever_the_file_holds ? std::nullopt : std::optional(width_saver->file_version()));
    if (written && written->written) width_saver->set_file_version(written->version);
    // Unless it wrote them, the file's widths are not known: taking the file
    // may have dropped a waiting width save, and the next release saves again.
    widths_in_file = written && written->written ? std::optional(state.column_widths) : std::nullopt;
    return written;
}

void VelmoraManager::save_config() {
    auto written = write_config(false);
    if (written && !written->written) {
        // Another program, or another window, saved the file since this one read it.
        const QString question = QStringLiteral(
            "配置文件在本窗口加载后已被修改（可能是另一个窗口或程序保存的）。\n"
            "保存：用本窗口的配置覆盖它；重新加载：读入磁盘上的配置，放弃本窗口未保存的修改；取消：不做任何操作。");
        switch (ui.ask_about_changed_file(box_title::confirm, question)) {
            case ChangedFileChoice::overwrite:
                written = write_config(true);
                break;
            case ChangedFileChoice::reload:
                return reload_config();
            case ChangedFileChoice::cancel:
                return;
        }
    }
    if (!written) {
        ui.error(box_title::error, QStringLiteral("保存配置失败: ") + to_qstring(written.error()));
        return;
    }
    note_saved(state);
    refresh_unsaved_marker();
    const QString done = QStringLiteral("配置已保存");
    ui.information(box_title::success, done);
    set_status(done);
}

}  // namespace velmora
