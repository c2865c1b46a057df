// "生成 syscfg.h" and "保存到 syscfg.h": rendering a header and writing it
// where the user chooses.
#include <optional>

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
#include "model/package_graph.h"

namespace velmora {
namespace {

// Both commands offer the same chooser, in `directory`.
SaveFileRequest header_save_request(const QString& directory) {
    return SaveFileRequest{QStringLiteral(".h"), header_file_filters(), QStringLiteral("syscfg.h"), directory};
}

// One line per item, each starting on a new line; a hostile file may bring
// thousands, so a box lists the first few and counts the rest.
template <class Item, class LineOf>
QString listed_lines(const std::vector<Item>& items, LineOf line_of) {
    constexpr std::size_t listed = 20;
    QString lines;
    for (std::size_t i = 0; i < items.size() && i < listed; ++i) lines += QLatin1Char('\n') + line_of(items[i]);
    if (items.size() > listed) lines += QStringLiteral("\n…（另有 %1 个）").arg(items.size() - listed);
    return lines;
}

// Once, naming the settings left out of the header.
void warn_unwritable(UiSeam& ui, const std::vector<UnwritableSetting>& unwritable) {
    if (unwritable.empty()) return;
    const QString lines = listed_lines(unwritable, [](const UnwritableSetting& setting) {
        return QStringLiteral("%1: %2").arg(printable_qstring(setting.shown_name),
                                            to_qstring(unwritable_reason_row(setting.reason).chinese));
    });
    ui.warning(box_title::warning, QStringLiteral("以下配置项未写入 syscfg.h:") + lines);
}

// Once, before the chooser: the values typed outside their definition's
// choices or range. The user may know better and have them written as typed,
// or stop to fix them.
bool confirm_outside_rules(UiSeam& ui, const std::vector<ValueOutsideRules>& outside_rules) {
    if (outside_rules.empty()) return true;
    const QString lines = listed_lines(outside_rules, [](const ValueOutsideRules& outside) {
        return QStringLiteral("%1 (%2): %3，允许: %4")
            .arg(printable_qstring(outside.name), printable_qstring(outside.rel_path), to_qstring(outside.value),
                 to_qstring(outside.allowed));
    });
    return ui.confirm_continue(
        box_title::confirm, QStringLiteral("以下修改值不在其定义允许的值之内:") + lines +
                                QStringLiteral("\n\n继续则按所填写入 syscfg.h；取消则转到第一个这样的配置项去修改。"));
}

// Once, before the chooser: the typed values and marks the header will not
// hold, and why; the user may go on or go back and mark them.
bool confirm_left_out(UiSeam& ui, const std::vector<LeftOutChoice>& left_out) {
    if (left_out.empty()) return true;
    const QString lines = listed_lines(left_out, [](const LeftOutChoice& choice) {
        const QString where = QStringLiteral("%1 (%2): ").arg(printable_qstring(choice.name), printable_qstring(choice.rel_path));
        return where + (choice.reason == LeftOutChoice::Reason::setting_not_required
                            ? QStringLiteral("填写了修改值 %1，但“是否配置”为否").arg(to_qstring(choice.value))
                            : QStringLiteral("标记为配置，但文件未标记为必须"));
    });
    return ui.confirm_continue(box_title::confirm, QStringLiteral("以下选择不会写入 syscfg.h:") + lines +
                                                       QStringLiteral("\n\n是否继续生成？"));
}

}  // namespace

HeaderForm VelmoraManager::chosen_header_form() const {
    return state.header_form;
}

void VelmoraManager::generate_header() {
    const HeaderForm form = chosen_header_form();
    const HeaderScope scope = state.whole_build ? HeaderScope::whole_build : HeaderScope::marked_settings;
    // The build's snapshot holds the records of its own files; what is
    // marked elsewhere is told too. Without a snapshot (memory ran out),
    // modelling once more says why.
    const auto build = current_or_new_build();
    const UserChoices every_choice(state.file_status, state.configurations);
    const auto collection =
        build ? collect_header_entries(*build, form, scope, &every_choice)
              : collect_header_entries(state.file_status, state.configurations, state.scan_directory, form, scope,
                                       build_identity(state.scan_directory, state.build_target));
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
    if (!confirm_outside_rules(ui, collection.outside_rules)) {
        // The user stops to fix the value: its row is where to do it.
        const ValueOutsideRules& first = collection.outside_rules.front();
        jump_to_setting(first.rel_path, first.name);
        return;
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
        rows.push_back(
            {row.name, row.default_text, row.override_text, row.value_form, row.header_defined, row.header_choices});
    const HeaderForm form = chosen_header_form();
    // Saving where the last header went or came from is the usual wish.
    const QString folder = header_folder_or(QFileInfo(to_qstring(*state.current_header_file)).absolutePath());
    // The firmware form takes missing choice macros from the build of the
    // marks as they are now, as generation does; without a model, none.
    const auto chosen_build = form == HeaderForm::firmware ? current_or_new_build() : nullptr;
    const RenderedHeader rendered = render_header_rows(rows, form, chosen_build ? &chosen_build->model : nullptr);
    warn_unwritable(ui, rendered.unwritable);
    if (write_header(rendered.text, folder, QStringLiteral("文件已另存为: "),
                     QStringLiteral("syscfg.h 已另存为: "))) {
        state.header_edited = false;
        refresh_unsaved_marker();
    }
}

QString VelmoraManager::header_folder_or(const QString& otherwise) const {
    return state.last_header_folder ? to_qstring(state.last_header_folder->string()) : otherwise;
}

void VelmoraManager::note_header_folder(const QString& header_path) {
    state.last_header_folder = std::filesystem::path(to_utf8(QFileInfo(header_path).absolutePath()));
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
    note_header_folder(*chosen);
    ui.information(box_title::success, saved_message + printable_qstring(*chosen));
    set_status(saved_status + *chosen + status_note);
    return true;
}

}  // namespace velmora
