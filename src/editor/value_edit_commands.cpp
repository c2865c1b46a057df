// Opening the value edit dialog and saving what it holds.
#include <QLineEdit>
#include <QMainWindow>

#include "app/qt_text.h"
#include "app/ui_texts.h"
#include "app/velmora_manager.h"
#include "editor/config_overrides.h"
#include "editor/value_edit_dialog.h"

namespace velmora {

// The dialog hands itself back through the callback, so save_value reads the row, name and texts
// from it.
void VelmoraManager::edit_value_dialog(QTreeWidgetItem* row, const QString& name, const std::array<QString, 5>& texts) {
    new ValueEditDialog(root, row, name, texts, [this](ValueEditDialog& dialog) { save_value(dialog); });
}

void VelmoraManager::save_value(ValueEditDialog& dialog) {
    auto texts = dialog.texts();
    const QString value = dialog.entry()->text();  // exactly as typed: spaces kept, empty allowed
    texts[override_column] = value;
    // In header mode, or with no current file, the value goes into the row alone and no override
    // is recorded.
    if (!state.is_header_mode && state.current_yml) {
        auto record = ensure_override_record(state.configurations, *state.current_yml, to_utf8(dialog.name()));
        if (!record) {
            ui.error(box_title::error, ui_text::invalid_record + to_qstring(record.error()));
            return;
        }
        (**record)["value"] = to_utf8(value);
        refresh_unsaved_marker();
    }
    // Comes last so that a failed record leaves the row with its old text. The row the dialog was
    // opened for must still exist.
    rewrite_row(dialog.row(), texts);
}

}  // namespace velmora
