// The configuration table: showing a file's settings and the commands on its rows.
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>

#include "definitions/config_definitions.h"
#include "definitions/description_wrap.h"
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/config_table_rows.h"
#include "gui/widgets/file_list_rows.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/theme.h"
#include "gui/widgets/tree_selection.h"
#include "gui/widgets/ui_texts.h"
#include "state/config_overrides.h"

namespace velmora {
namespace {

QString reading_error(const DefinitionsReading& reading) {
    if (const auto* failure = std::get_if<Failure>(&reading)) return to_qstring(failure->description);
    return to_qstring(std::get<MalformedDefinitions>(reading).description);
}

}  // namespace

void VelmoraManager::on_file_select() {
    const auto rows = selected_rows_in_order(file_tree);
    if (rows.isEmpty()) return;
    if (!settle_header_edits()) return;  // the loaded header stays, with its edits
    load_yml_config(row_relative_path(rows.first()));
    apply_config_filter();
}

void VelmoraManager::apply_config_filter() {
    const QString needle = config_filter->text();
    config_tree->setUpdatesEnabled(false);
    for (int index = 0; index < config_tree->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = config_tree->topLevelItem(index);
        const bool hidden = !needle.isEmpty() && !row_matches_filter(row, needle);
        if (hidden && row->isSelected()) row->setSelected(false);
        if (row->isHidden() != hidden) row->setHidden(hidden);
    }
    config_tree->setUpdatesEnabled(true);
}

void VelmoraManager::load_yml_config(const std::string& rel_path) {
    state.current_yml = rel_path;
    if (state.is_header_mode) {
        state.is_header_mode = false;
        state.header_edited = false;
        state.current_header_file.reset();
        refresh_unsaved_marker();
        if (!state.left_panel_visible) toggle_left_panel();
    }
    current_file_label->setText(QStringLiteral("文件: ") + to_qstring(rel_path));
    set_text_colour(current_file_label, TextColour::black);
    config_tree->clear();

    const auto reading = read_config_definitions(state.scan_directory / std::filesystem::path(rel_path));
    if (std::holds_alternative<NoDefinitions>(reading)) {
        set_status(QStringLiteral("该文件没有配置项定义"));
        return;
    }
    const auto fail = [this](const QString& error) {
        ui.error(box_title::error, QStringLiteral("加载配置文件失败: ") + error);
        set_status(ui_text::load_failed);
    };
    const auto* definitions = std::get_if<ConfigDefinitions>(&reading);
    if (!definitions) return fail(reading_error(reading));

    const auto overrides = file_overrides(state.configurations, rel_path);
    if (!overrides) return fail(to_qstring(overrides.error()));
    for (const auto& entry : *definitions) {
        if (!is_definition(entry.value)) continue;
        const auto chosen = read_override(*overrides, std::string(entry.name));
        if (!chosen) return fail(to_qstring(chosen.error()));
        auto* row = new QTreeWidgetItem(config_tree);
        const QString name = to_qstring(entry.name);
        const std::string description = description_text(entry.value);
        rewrite_row(row, {name, to_qstring(wrap_description_text(description)),
                          to_qstring(value_text(default_value(entry.value))),
                          chosen->required ? configured_yes : configured_no, to_qstring(chosen->value.value_or(""))});
        const DefinitionRules rules = definition_rules(entry.value);
        set_value_rules(row, rules);
        set_whole_description(row, name, to_qstring(description), rules_summary(rules));
    }
    set_status(QStringLiteral("加载了 %1 个配置项").arg(definitions->size()));
}

void VelmoraManager::edit_config_value(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    edit_config_cell(config_tree->itemAt(at), config_tree->header()->logicalIndexAt(at.x()));
}

void VelmoraManager::edit_config_cell(QTreeWidgetItem* row, int column) {
    if (!state.current_yml && !state.is_header_mode) return;
    if (!row || (column != configured_column && column != override_column)) return;

    auto texts = row_texts(row);
    const QString& name = texts[name_column];
    Json* record = nullptr;
    if (!state.is_header_mode) {
        // The record exists from the first double-click on, even if the edit is then cancelled.
        auto ensured = ensure_override_record(state.configurations, *state.current_yml, to_utf8(name));
        if (!ensured) {
            ui.error(box_title::error, ui_text::invalid_record + to_qstring(ensured.error()));
            return;
        }
        record = *ensured;
    }
    if (column == override_column) {
        refresh_unsaved_marker();  // the record the double-click made counts
        edit_value_dialog(row, name, texts);
        return;
    }
    if (state.is_header_mode) return;
    const bool configured = texts[configured_column] != configured_yes;
    texts[configured_column] = configured ? configured_yes : configured_no;
    (*record)["required"] = configured;
    rewrite_row(row, texts);
    refresh_unsaved_marker();
}

bool VelmoraManager::on_config_tree_key(QKeyEvent* event) {
    if (event->modifiers() & ~Qt::KeypadModifier) return false;
    QTreeWidgetItem* current = config_tree->currentItem();
    if (current && current->isHidden()) current = nullptr;  // filtered out: not the user's to change
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        edit_config_cell(current, override_column);
        return true;
    case Qt::Key_Space:
        edit_config_cell(current, configured_column);
        return true;
    default:
        return false;
    }
}

void VelmoraManager::mark_config_required() { mark_selected_configs(true); }

void VelmoraManager::mark_config_optional() { mark_selected_configs(false); }

void VelmoraManager::mark_selected_configs(bool required) {
    if (state.is_header_mode) {
        ui.information(box_title::notice, QStringLiteral(".h文件模式下所有配置项默认都需要配置"));
        return;
    }
    if (!state.current_yml) {
        ui.information(box_title::notice, QStringLiteral("请先选择一个文件"));
        return;
    }
    const auto rows = selected_rows_in_order(config_tree);
    if (rows.isEmpty()) {
        ui.information(box_title::notice, QStringLiteral("请先选择要标记的配置项"));
        return;
    }
    for (auto* row : rows) {
        auto texts = row_texts(row);
        texts[configured_column] = required ? configured_yes : configured_no;
        auto record = ensure_override_record(state.configurations, *state.current_yml, to_utf8(texts[name_column]));
        if (!record) {
            refresh_unsaved_marker();
            ui.error(box_title::error, ui_text::invalid_record + to_qstring(record.error()));
            return;
        }
        (**record)["required"] = required;
        rewrite_row(row, texts);
    }
    refresh_unsaved_marker();
    set_status((required ? QStringLiteral("已将 %1 个配置项标记为配置") : QStringLiteral("已将 %1 个配置项标记为不配置"))
                   .arg(rows.size()));
}

void VelmoraManager::edit_selected_config() {
    if (!state.current_yml && !state.is_header_mode) {
        ui.information(box_title::notice, QStringLiteral("请先选择一个文件或加载.h文件"));
        return;
    }
    const auto rows = selected_rows_in_order(config_tree);
    if (rows.isEmpty()) {
        ui.information(box_title::notice, QStringLiteral("请先选择一个配置项"));
        return;
    }
    if (rows.size() > 1) {
        ui.information(box_title::notice, QStringLiteral("一次只能编辑一个配置项，请只选择一项"));
        return;
    }
    const auto texts = row_texts(rows.first());
    edit_value_dialog(rows.first(), texts[name_column], texts);
}

}  // namespace velmora
