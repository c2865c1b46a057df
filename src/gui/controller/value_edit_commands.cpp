// Opening the value edit dialog and saving what it holds.
#include <QLineEdit>
#include <QMainWindow>

#include "definitions/definition_rules.h"
#include "gui/controller/change_notifier.h"
#include "gui/controller/velmora_manager.h"
#include "gui/widgets/config_table_rows.h"
#include "gui/widgets/config_table_view.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/ui_texts.h"
#include "gui/widgets/value_edit_dialog.h"
#include "state/config_overrides.h"

namespace velmora {

void VelmoraManager::edit_value_dialog(std::size_t source_row) {
    const ConfigRow& row = config_table->row(source_row);
    new ValueEditDialog(root, source_row, config_table->generation(), row_texts(row), row_rules(row),
                        [this](ValueEditDialog& dialog) { return save_value(dialog); });
}

bool VelmoraManager::save_value(ValueEditDialog& dialog) {
    if (dialog.table_generation() != config_table->generation()) return true;  // its table is gone
    const QString value = dialog.entry()->text();  // exactly as typed: spaces kept, empty allowed
    // A value the definition does not allow is kept only when the user says so: they may know better.
    if (!value.isEmpty()) {
        if (const auto allowed = allowed_values_if_outside(dialog.rules(), to_utf8(value))) {
            const QString question = QStringLiteral("值 \"%1\" 不在配置项 %2 允许的值之内。\n允许: %3\n\n仍然保存这个值吗？")
                                         .arg(value, dialog.name(), to_qstring(*allowed));
            // Enter keeps editing: saving a value the definition refuses takes a deliberate yes.
            if (!ui.question(box_title::warning, question, false)) return false;
        }
    }
    if (!state.is_header_mode && state.current_yml) {
        auto record = ensure_override_record(state.configurations, *state.current_yml, to_utf8(dialog.name()));
        if (!record) {
            ui.error(box_title::error, ui_text::invalid_record + to_qstring(record.error()));
            return true;
        }
        (**record)["value"] = to_utf8(value);
        config_table->set_override_text(dialog.row(), to_utf8(value));
        emit changes->setting_choices_changed();
        return true;
    }
    // A loaded header's edits are the header's, not the build's.
    if (state.is_header_mode && value != dialog.texts()[override_column]) state.header_edited = true;
    config_table->set_override_text(dialog.row(), to_utf8(value));
    refresh_unsaved_marker();
    return true;
}

}  // namespace velmora
