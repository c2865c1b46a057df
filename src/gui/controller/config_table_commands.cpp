// The configuration table: showing a file's settings and the commands on its rows.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include <QLabel>

#include "common/path_beneath.h"
#include "definitions/config_definitions.h"
#include "definitions/set_values.h"
#include "gui/controller/change_notifier.h"
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/config_table_rows.h"
#include "gui/widgets/config_table_view.h"
#include "gui/widgets/file_list_view.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/theme.h"
#include "gui/widgets/ui_texts.h"
#include "state/config_overrides.h"

namespace velmora {
namespace {

// Real syscfg.yml files stay far below this; a larger file is read on a
// worker behind the busy dialog, so that the window never waits for it.
constexpr std::uintmax_t read_on_worker_above_bytes = std::uintmax_t{1} << 20;

// A file's settings as the table shows them, with the number of entries its
// syscfg.defs holds, or for a file without settings of its own the values it
// sets; nothing when it has neither. A stored record that cannot be read ends
// the rows, and the rows before it stay.
struct FileRows {
    std::vector<ConfigRow> rows;
    std::size_t entries = 0;
    bool sets_values_only = false;               // the rows are values the file sets
    bool defines_under_conditions_only = false;  // and there are none
    std::optional<std::string> unreadable_record;
};
using FileRowsReading = Result<std::optional<FileRows>>;

// The values a file sets for other packages' settings, one read-only row
// each; nothing when it sets none and defines nothing under a condition.
FileRowsReading read_set_value_rows(std::string_view bytes) {
    auto read = read_set_values(bytes);
    if (!read) return read.failure();
    auto& values = read->values;
    FileRows table;
    if (values.empty()) {
        if (read->conditional_entries == 0) return std::optional<FileRows>{};
        table.defines_under_conditions_only = true;
        return std::optional<FileRows>(std::move(table));
    }
    table.sets_values_only = true;
    table.rows.reserve(values.size());
    for (SetValue& value : values) {
        ConfigRow& row = table.rows.emplace_back();
        row.name = std::move(value.name);
        if (!value.condition.empty()) row.description = to_utf8(ui_text::condition_prefix) + value.condition;
        row.override_text = std::move(value.value);  // what the file sets reads as an override of the default
        row.sets_value = true;
    }
    return std::optional<FileRows>(std::move(table));
}

// Reads a syscfg.yml of the tree and joins its definitions with the file's
// stored records; reads no application state, so that a worker can run it.
FileRowsReading read_file_rows(const std::filesystem::path& tree, const std::string& rel_path, const Json* overrides) {
    const FileBeneath file = read_file_beneath(tree, rel_path);
    if (file.kind == PathBeneath::Kind::outside) return Failure{std::string(leads_out_of_scan_directory)};
    if (!file.bytes) return file.bytes.failure();
    const auto reading = read_config_definitions_from_bytes(*file.bytes);
    if (const auto* failure = std::get_if<Failure>(&reading)) return *failure;
    if (is_refused(reading)) return Failure{std::get<MalformedDefinitions>(reading).description};
    const auto* found = std::get_if<ConfigDefinitions>(&reading);
    if (!found || found->empty()) {
        // No settings of its own: the file shows what it sets, if anything;
        // "syscfg.defs: {}" alone still shows as a table of no rows.
        auto set = read_set_value_rows(*file.bytes);
        if (!found || !set.ok() || set->has_value()) return set;
    }
    const auto& definitions = *found;

    FileRows table;
    table.entries = definitions.size();
    for (const auto& entry : definitions) {
        if (!is_definition(entry.value)) continue;
        const auto chosen = read_override(overrides, std::string(entry.name));
        if (!chosen) {
            table.unreadable_record = chosen.error();
            break;
        }
        table.rows.push_back({.name = std::string(entry.name),
                              .description = description_text(entry.value),
                              .default_text = value_text(default_value(entry.value)),
                              .override_text = chosen->value.value_or(""),
                              .required = chosen->required,
                              .rules = shared_rules(definition_rules(entry.value))});
    }
    return std::optional<FileRows>(std::move(table));
}

bool read_on_worker(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return !error && size > read_on_worker_above_bytes;
}

}  // namespace

void VelmoraManager::on_file_select() {
    const auto paths = file_list->selected_paths();
    if (paths.empty()) return;
    if (!settle_header_edits()) return;  // the loaded header stays, with its edits
    load_yml_config(paths.front());
}

void VelmoraManager::show_config_rows(std::vector<ConfigRow> rows) {
    // Rows of a syscfg.yml show what the build gives their settings; a header's do not.
    config_table->show_rows(std::move(rows), state.is_header_mode ? std::nullopt : state.current_yml);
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
    jump_to_finish.reset();  // it was going to the file shown before
    current_file_label->setText(QStringLiteral("文件: ") + to_qstring(rel_path));
    set_text_colour(current_file_label, TextColour::black);
    show_config_rows({});

    const auto overrides = file_overrides(state.configurations, rel_path);
    const auto fail = [this](const std::string& error) {
        ui.error(box_title::error, ui_text::load_file_failed + to_qstring(error));
        set_status(ui_text::load_failed);
    };
    const auto show = [this, rel_path, fail](FileRowsReading reading) {
        if (state.current_yml != rel_path || state.is_header_mode) return;  // another table took its place
        if (!reading) return fail(reading.error());
        std::optional<FileRows>& table = *reading;
        // A jump that waited for the file ends after the file's own status.
        const auto say = [this](const QString& status) {
            set_status(status);
            if (auto jump = std::exchange(jump_to_finish, std::nullopt)) finish_jump(std::move(*jump));
        };
        if (!table) return say(QStringLiteral("该文件没有配置项定义"));
        if (table->defines_under_conditions_only)
            return say(QStringLiteral("该文件只在条件块 syscfg.defs.COND 中定义配置项，表格中没有它们的行"));
        const QString loaded = table->sets_values_only
                                   ? ui_text::sets_values_only + QStringLiteral("：%1 项").arg(table->rows.size())
                                   : QStringLiteral("加载了 %1 个配置项").arg(table->entries);
        show_config_rows(std::move(table->rows));
        if (table->unreadable_record) return fail(*table->unreadable_record);
        say(loaded);
    };
    if (!overrides) return fail(overrides.error());

    const auto tree = state.scan_directory;
    if (!read_on_worker(tree / std::filesystem::path(rel_path))) return show(read_file_rows(tree, rel_path, *overrides));
    // The worker reads its own copy of the file's records.
    auto records =
        std::make_shared<const std::optional<Json>>(*overrides ? std::optional<Json>(**overrides) : std::nullopt);
    start_background_job(BackgroundJob::file_load, {}, [tree, rel_path, records, show]() -> JobResult {
        auto reading =
            std::make_shared<FileRowsReading>(read_file_rows(tree, rel_path, *records ? &**records : nullptr));
        return ShowJobResult([show, reading] { show(std::move(*reading)); });
    });
}

void VelmoraManager::edit_config_cell(std::size_t source, int column) {
    if (!state.current_yml && !state.is_header_mode) return;
    const ConfigRow& row = config_table->row(source);
    if (row.sets_value) return refuse_set_value_rows();
    Json* record = nullptr;
    if (!state.is_header_mode) {
        // The record exists from the first double-click on, even if the edit is then cancelled.
        auto ensured = ensure_override_record(state.configurations, *state.current_yml, row.name);
        if (!ensured) {
            ui.error(box_title::error, ui_text::invalid_record + to_qstring(ensured.error()));
            return;
        }
        record = *ensured;
    }
    if (column == override_column) {
        refresh_unsaved_marker();  // the record the double-click made counts
        edit_value_dialog(source);
        return;
    }
    if (state.is_header_mode) return;
    const bool required = !row.required;
    (*record)["required"] = required;
    config_table->set_required(source, required);
    emit changes->setting_choices_changed();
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
    const auto rows = config_table->selected_source_rows();
    if (rows.empty()) {
        ui.information(box_title::notice, QStringLiteral("请先选择要标记的配置项"));
        return;
    }
    if (std::any_of(rows.begin(), rows.end(), [&](std::size_t source) { return config_table->row(source).sets_value; }))
        return refuse_set_value_rows();
    for (const std::size_t source : rows) {
        auto record = ensure_override_record(state.configurations, *state.current_yml, config_table->row(source).name);
        if (!record) {
            emit changes->setting_choices_changed();  // the rows before it are marked
            ui.error(box_title::error, ui_text::invalid_record + to_qstring(record.error()));
            return;
        }
        (**record)["required"] = required;
        config_table->set_required(source, required);
    }
    emit changes->setting_choices_changed();
    set_status(
        (required ? QStringLiteral("已将 %1 个配置项标记为配置") : QStringLiteral("已将 %1 个配置项标记为不配置"))
            .arg(rows.size()));
}

void VelmoraManager::edit_selected_config() {
    if (!state.current_yml && !state.is_header_mode) {
        ui.information(box_title::notice, QStringLiteral("请先选择一个文件或加载.h文件"));
        return;
    }
    const auto rows = config_table->selected_source_rows();
    if (rows.empty()) {
        ui.information(box_title::notice, QStringLiteral("请先选择一个配置项"));
        return;
    }
    if (rows.size() > 1) {
        ui.information(box_title::notice, QStringLiteral("一次只能编辑一个配置项，请只选择一项"));
        return;
    }
    if (config_table->row(rows.front()).sets_value) return refuse_set_value_rows();
    edit_value_dialog(rows.front());
}

void VelmoraManager::refuse_set_value_rows() {
    // The values belong to settings of other packages, whose files are where they are marked and typed.
    set_status(ui_text::sets_values_only + QStringLiteral("，不能标记或修改"));
}

}  // namespace velmora
