/*
 * Reads and writes the rows of the settings table, and keeps two things in the items beside the
 * shown texts: the whole description and the form of a header value. Both use Qt::UserRole, so
 * they stay apart only because they are stored under different columns.
 */
#include "editor/config_table_rows.h"

#include <QTreeWidgetItem>

namespace velmora {

ConfigRowTexts row_texts(const QTreeWidgetItem* row) {
    ConfigRowTexts texts;
    for (int column = 0; column < static_cast<int>(texts.size()); ++column) texts[column] = row->text(column);
    return texts;
}

// Replaces the shown texts alone; the whole description and the header form, kept under their own
// role, stay as they were.
void rewrite_row(QTreeWidgetItem* row, const ConfigRowTexts& texts) {
    for (int column = 0; column < static_cast<int>(texts.size()); ++column) row->setText(column, texts[column]);
}

namespace {

constexpr int whole_description_role = Qt::UserRole;

}  // namespace

// Both texts are escaped so that a "<" in them is not read as markup.
void set_whole_description(QTreeWidgetItem* row, const QString& name, const QString& description) {
    row->setData(description_column, whole_description_role, description);
    // Rich text, so that the tooltip wraps its lines to a readable width.
    const QString tooltip = QStringLiteral("<p><b>%1</b></p><p>%2</p>").arg(name.toHtmlEscaped(), description.toHtmlEscaped());
    row->setToolTip(name_column, tooltip);
    row->setToolTip(description_column, tooltip);
}

// Case is ignored, and an empty needle matches, since a text always contains the empty string.
bool row_matches_filter(const QTreeWidgetItem* row, const QString& needle) {
    // The whole description, not the wrapped cell, which may break a word in two.
    for (const QString& text : {row->text(name_column), row->data(description_column, whole_description_role).toString(),
                                row->text(default_column), row->text(override_column)})
        if (text.contains(needle, Qt::CaseInsensitive)) return true;
    return false;
}

namespace {

constexpr int header_form_role = Qt::UserRole;

}  // namespace

void set_header_form(QTreeWidgetItem* row, std::optional<ValueForm> form) {
    // An invalid QVariant stands for no form, which header_form can tell from a form whose number
    // is 0.
    row->setData(name_column, header_form_role, form ? QVariant(static_cast<int>(*form)) : QVariant());
}

std::optional<ValueForm> header_form(const QTreeWidgetItem* row) {
    const QVariant stored = row->data(name_column, header_form_role);
    if (!stored.isValid()) return std::nullopt;
    return static_cast<ValueForm>(stored.toInt());
}

}  // namespace velmora
