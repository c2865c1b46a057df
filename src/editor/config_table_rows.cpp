#include "editor/config_table_rows.h"

#include <QTreeWidgetItem>

namespace velmora {

ConfigRowTexts row_texts(const QTreeWidgetItem* row) {
    ConfigRowTexts texts;
    for (int column = 0; column < static_cast<int>(texts.size()); ++column) texts[column] = row->text(column);
    return texts;
}

void rewrite_row(QTreeWidgetItem* row, const ConfigRowTexts& texts) {
    for (int column = 0; column < static_cast<int>(texts.size()); ++column) row->setText(column, texts[column]);
}

}  // namespace velmora
