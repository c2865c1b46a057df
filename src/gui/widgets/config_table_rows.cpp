/*
 * Turns the plain data of a ConfigRow into the texts the table shows, the tooltip, and the answer
 * to whether the filter keeps the row. A definition's rules are packed once by shared_rules, which
 * may give null; row_rules turns that null back into an empty set, so the tooltip code never tests
 * the pointer. Nothing here changes a row or keeps state between calls.
 */
#include "gui/widgets/config_table_rows.h"

#include <utility>

#include <QStringList>

#include "definitions/description_wrap.h"
#include "gui/widgets/qt_text.h"

namespace velmora {

QString cell_text(const ConfigRow& row, int column) {
    switch (column) {
        case name_column:
            return to_qstring(row.name);
        case description_column:
            return to_qstring(wrap_description_text(row.description));
        case default_column:
            return to_qstring(row.default_text);
        case required_column:
            if (row.sets_value) return {};  // never part of the header from here
            return row.required ? required_yes : required_no;
        case override_column:
            return to_qstring(row.override_text);
        // effective_column ends here: its value comes from the build, not from the row, so the
        // last entry of row_texts is empty.
        default:
            return {};
    }
}

ConfigRowTexts row_texts(const ConfigRow& row) {
    ConfigRowTexts texts;
    for (int column = 0; column < config_column_count; ++column)
        texts[static_cast<std::size_t>(column)] = cell_text(row, column);
    return texts;
}

namespace {

QStringList to_qstrings(const std::vector<std::string>& texts) {
    QStringList list;
    for (const auto& text : texts) list << to_qstring(text);
    return list;
}

}  // namespace

std::shared_ptr<const DefinitionRules> shared_rules(DefinitionRules rules) {
    // The type counts although rules_summary prints none: rules holding only a type are kept, yet
    // give an empty summary.
    const bool says_nothing = rules.choices.empty() && rules.range_text.empty() && rules.restrictions.empty() &&
                              rules.type.empty() && !rules.deprecated;
    if (says_nothing) return nullptr;
    return std::make_shared<const DefinitionRules>(std::move(rules));
}

const DefinitionRules& row_rules(const ConfigRow& row) {
    // One shared empty object, so the returned reference stays valid for rows without rules;
    // otherwise it lives only as long as the row's rules do.
    static const DefinitionRules none;
    return row.rules ? *row.rules : none;
}

QString rules_summary(const DefinitionRules& rules) {
    QStringList lines;
    if (!rules.choices.empty()) lines << QStringLiteral("可选值: ") + to_qstrings(rules.choices).join(QStringLiteral(", "));
    if (!rules.range_text.empty()) lines << QStringLiteral("范围: ") + to_qstring(rules.range_text);
    if (!rules.restrictions.empty())
        lines << QStringLiteral("限制: ") + to_qstrings(rules.restrictions).join(QStringLiteral("; "));
    if (rules.deprecated) lines << QStringLiteral("已弃用");
    return lines.join('\n');
}

QString row_tooltip(const ConfigRow& row) {
    // Rich text, so that the tooltip wraps its lines to a readable width.
    QString tooltip = QStringLiteral("<p><b>%1</b></p><p>%2</p>")
                          .arg(to_qstring(row.name).toHtmlEscaped(), to_qstring(row.description).toHtmlEscaped());
    // Tests the text rather than the pointer, since rules may exist and still summarise to
    // nothing. Escaping must precede the line breaks, or the <br> tags would show as text.
    if (const QString summary = rules_summary(row_rules(row)); !summary.isEmpty())
        tooltip += QStringLiteral("<p>%1</p>").arg(summary.toHtmlEscaped().replace('\n', QStringLiteral("<br>")));
    return tooltip;
}

// An empty needle matches every row. The required mark and the effective value are not searched.
bool row_matches_filter(const ConfigRow& row, const QString& needle) {
    // The whole description, not the wrapped cell, which may break a word in two.
    for (const std::string* text : {&row.name, &row.description, &row.default_text, &row.override_text})
        if (to_qstring(*text).contains(needle, Qt::CaseInsensitive)) return true;
    return false;
}

}  // namespace velmora
