#pragma once

#include <functional>

#include <QDialog>

#include "gui/widgets/config_table_rows.h"

class QLineEdit;
class QTreeWidgetItem;

namespace velmora {

// The editor of one row's override value. It copies the row's texts when it
// opens, keeps input away from the main window while it lives and is
// destroyed when closed.
// Saving (the button or Enter in the entry) hands the dialog to `on_save`,
// which tells whether the dialog may close;
// the close button, Escape and "取消" cancel. A definition's choices are
// offered under the entry while typing (Down lists them all).
class ValueEditDialog final : public QDialog {
public:
    ValueEditDialog(QWidget* owner, QTreeWidgetItem* row, const QString& name, const ConfigRowTexts& texts,
                    std::function<bool(ValueEditDialog&)> on_save);

    QTreeWidgetItem* row() const { return row_; }
    const QString& name() const { return name_; }
    const ConfigRowTexts& texts() const { return texts_; }
    QLineEdit* entry() const { return entry_; }

private:
    void offer_choices(const DefinitionRules& rules);

    QTreeWidgetItem* row_;
    QString name_;
    ConfigRowTexts texts_;
    QLineEdit* entry_;
};

}  // namespace velmora
