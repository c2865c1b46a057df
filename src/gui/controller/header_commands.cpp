// "生成 syscfg.h" and "保存到 syscfg.h": rendering a header and writing it
// where the user chooses.
#include <QDir>
#include <QFileInfo>

#include "common/text_file.h"
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/config_table_rows.h"
#include "gui/widgets/config_table_view.h"
#include "gui/widgets/qt_text.h"
#include "header/header_collection.h"
#include "header/header_mode.h"
#include "header/header_text.h"

namespace velmora {
namespace {

// Both commands offer the same chooser, in `directory`.
SaveFileRequest header_save_request(const QString& directory) {
    return SaveFileRequest{QStringLiteral(".h"), header_file_filters(), QStringLiteral("syscfg.h"), directory};
}

// Once, naming the settings left out of the header; a hostile file may hold
// thousands, so the box lists the first few and counts the rest.
void warn_unwritable(UiSeam& ui, const std::vector<UnwritableSetting>& unwritable) {
    if (unwritable.empty()) return;
    constexpr std::size_t listed = 20;
    QString lines;
    for (std::size_t i = 0; i < unwritable.size() && i < listed; ++i)
        lines += QStringLiteral("\n%1: %2").arg(printable_qstring(unwritable[i].shown_name),
                                                unwritable[i].reason == unwritable_because::name_not_word
                                                    ? QStringLiteral("名称不全是字母、数字和下划线")
                                                    : QStringLiteral("值中含有换行"));
    if (unwritable.size() > listed) lines += QStringLiteral("\n…（另有 %1 个）").arg(unwritable.size() - listed);
    ui.warning(box_title::warning, QStringLiteral("以下配置项未写入 syscfg.h:") + lines);
}

// Once, before the chooser: the typed values and marks the header will not
// hold, and why; the user may go on or go back and mark them.
bool confirm_left_out(UiSeam& ui, const std::vector<LeftOutChoice>& left_out) {
    if (left_out.empty()) return true;
    constexpr std::size_t listed = 20;
    QString lines;
    for (std::size_t i = 0; i < left_out.size() && i < listed; ++i) {
        const LeftOutChoice& choice = left_out[i];
        const QString where = QStringLiteral("\n%1 (%2): ").arg(printable_qstring(choice.name), printable_qstring(choice.rel_path));
        lines += where + (choice.reason == LeftOutChoice::Reason::setting_not_required
                              ? QStringLiteral("填写了修改值 %1，但“是否配置”为否").arg(to_qstring(choice.value))
                              : QStringLiteral("标记为配置，但文件未标记为必须"));
    }
    if (left_out.size() > listed) lines += QStringLiteral("\n…（另有 %1 个）").arg(left_out.size() - listed);
    return ui.confirm_continue(box_title::confirm,
                               QStringLiteral("以下选择不会写入 syscfg.h:") + lines + QStringLiteral("\n\n是否继续生成？"));
}

}  // namespace

HeaderForm VelmoraManager::chosen_header_form() const {
    return state.header_form;
}

void VelmoraManager::generate_header() {
    const HeaderForm form = chosen_header_form();
    const HeaderScope scope = state.effective_header ? HeaderScope::whole_build : HeaderScope::required;
    const auto collection =
        collect_header_entries(state.file_status, state.configurations, state.scan_directory, form, scope);
    if (collection.outcome == CollectionOutcome::no_required_file) {
        ui.warning(box_title::warning, QStringLiteral("没有标记为必须的配置文件"));
        return;
    }
    for (const auto& warning : collection.warnings)
        ui.warning(box_title::warning, QStringLiteral("读取文件 %1 失败: %2")
                                           .arg(printable_qstring(warning.rel_path), to_qstring(warning.error)));
    if (collection.outcome == CollectionOutcome::nothing_collected) {
        ui.warning(box_title::warning, QStringLiteral("没有找到任何配置项"));
        return;
    }
    if (!collection.outside_rules.empty()) {
        // Once, listing them all; the user may know better, so the header is written as typed.
        QString lines;
        for (const auto& outside : collection.outside_rules)
            lines += QStringLiteral("\n%1 (%2): %3，允许: %4")
                         .arg(printable_qstring(outside.name), printable_qstring(outside.rel_path), to_qstring(outside.value),
                              to_qstring(outside.allowed));
        ui.warning(box_title::warning, QStringLiteral("以下修改值不在其定义允许的值之内，仍按所填写入 syscfg.h:") + lines);
    }
    warn_unwritable(ui, collection.unwritable);
    if (!confirm_left_out(ui, collection.left_out)) return;
    // Once, in the status bar: what the classic form writes that the firmware would read otherwise.
    const QString note =
        collection.read_differently == 0
            ? QString()
            : QStringLiteral("（经典格式：其中 %1 个配置项固件会按另一种含义读取，固件格式按固件的方式写入它们）")
                  .arg(collection.read_differently);
    write_header(generate_header_content(collection.entries, form), QDir::currentPath(),
                 QStringLiteral("文件已保存到: "), QStringLiteral("syscfg.h 已生成: "), note);
}

void VelmoraManager::save_header_file() {
    if (!state.is_header_mode) {
        ui.information(box_title::notice, QStringLiteral("请先加载.h文件"));
        return;
    }
    if (!state.current_header_file) {
        ui.information(box_title::notice, QStringLiteral("没有加载的.h文件"));
        return;
    }
    std::vector<HeaderRow> rows;
    rows.reserve(config_table->rows().size());
    for (const ConfigRow& row : config_table->rows())  // the filtered-out rows too
        rows.push_back({row.name, row.default_text, row.override_text, row.header_form, row.header_defined,
                        row_rules(row).choices});
    const HeaderForm form = chosen_header_form();
    // The chooser opens where the loaded header is: saving it again is the usual wish.
    const QString folder = QFileInfo(to_qstring(*state.current_header_file)).absolutePath();
    const RenderedHeader rendered = render_header_rows(rows, form);
    warn_unwritable(ui, rendered.unwritable);
    if (write_header(rendered.text, folder, QStringLiteral("文件已另存为: "),
                     QStringLiteral("syscfg.h 已另存为: "))) {
        state.header_edited = false;
        refresh_unsaved_marker();
    }
}

// The text is rendered before the chooser opens; cancelling it ends the command silently.
bool VelmoraManager::write_header(const std::string& text, const QString& directory, const QString& saved_message,
                                  const QString& saved_status, const QString& status_note) {
    const auto chosen = ui.choose_save_file(header_save_request(directory));
    if (!chosen) return false;
    const auto written = write_text_file(std::filesystem::path(to_utf8(*chosen)), text);
    if (!written) {
        ui.error(box_title::error, QStringLiteral("保存文件失败: ") + to_qstring(written.error()));
        return false;
    }
    ui.information(box_title::success, saved_message + printable_qstring(*chosen));
    set_status(saved_status + *chosen + status_note);
    return true;
}

}  // namespace velmora
