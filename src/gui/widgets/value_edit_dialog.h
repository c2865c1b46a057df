#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include <QDialog>

#include "gui/widgets/config_table_rows.h"

class QLineEdit;

namespace velmora {

// The editor of one row's override value. It copies the row's texts and
// rules when it opens, keeps input away from the main window while it lives and is
// destroyed when closed.
// Saving (the button or Enter in the entry) hands the dialog to `on_save`,
// which tells whether the dialog may close;
// the close button, Escape and "取消" cancel. A definition's choices are
// offered under the entry while typing (Down lists them all).
class ValueEditDialog final : public QDialog {
public:
    // `row` is the edited row's source row in the table `table_generation` names.
    ValueEditDialog(QWidget* owner, std::size_t row, std::uint64_t table_generation, const ConfigRowTexts& texts,
                    DefinitionRules rules, std::function<bool(ValueEditDialog&)> on_save);

    std::size_t row() const { return row_; }
    std::uint64_t table_generation() const { return table_generation_; }
    const QString& name() const { return texts_[name_column]; }
    const ConfigRowTexts& texts() const { return texts_; }
    const DefinitionRules& rules() const { return rules_; }
    QLineEdit* entry() const { return entry_; }

private:
    void offer_choices(const DefinitionRules& rules);

    std::size_t row_;
    std::uint64_t table_generation_;
    ConfigRowTexts texts_;
    DefinitionRules rules_;
    QLineEdit* entry_;
};

}  // namespace velmora
