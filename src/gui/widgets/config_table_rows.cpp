#include "gui/widgets/config_table_rows.h"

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

namespace {

constexpr int whole_description_role = Qt::UserRole;
// On the default column: the definition's choices, range text and restrictions.
constexpr int choices_role = Qt::UserRole;
constexpr int range_role = Qt::UserRole + 1;
constexpr int restrictions_role = Qt::UserRole + 2;
constexpr int deprecated_role = Qt::UserRole + 3;

QStringList to_qstrings(const std::vector<std::string>& texts) {
    QStringList list;
    for (const auto& text : texts) list << QString::fromStdString(text);
    return list;
}

std::vector<std::string> to_strings(const QStringList& texts) {
    std::vector<std::string> list;
    for (const auto& text : texts) list.push_back(text.toStdString());
    return list;
}

}  // namespace

void set_value_rules(QTreeWidgetItem* row, const DefinitionRules& rules) {
    if (!rules.choices.empty()) row->setData(default_column, choices_role, to_qstrings(rules.choices));
    if (!rules.range_text.empty()) row->setData(default_column, range_role, QString::fromStdString(rules.range_text));
    if (!rules.restrictions.empty())
        row->setData(default_column, restrictions_role, to_qstrings(rules.restrictions));
    if (rules.deprecated) row->setData(default_column, deprecated_role, true);
}

DefinitionRules value_rules(const QTreeWidgetItem* row) {
    DefinitionRules rules;
    rules.choices = to_strings(row->data(default_column, choices_role).toStringList());
    rules.range_text = row->data(default_column, range_role).toString().toStdString();
    if (!rules.range_text.empty())
        if (auto items = parse_range(rules.range_text)) rules.range = std::move(*items);
    rules.restrictions = to_strings(row->data(default_column, restrictions_role).toStringList());
    rules.deprecated = row->data(default_column, deprecated_role).toBool();
    return rules;
}

QString rules_summary(const DefinitionRules& rules) {
    QStringList lines;
    if (!rules.choices.empty()) lines << QStringLiteral("可选值: ") + to_qstrings(rules.choices).join(QStringLiteral(", "));
    if (!rules.range_text.empty()) lines << QStringLiteral("范围: ") + QString::fromStdString(rules.range_text);
    if (!rules.restrictions.empty())
        lines << QStringLiteral("限制: ") + to_qstrings(rules.restrictions).join(QStringLiteral("; "));
    if (rules.deprecated) lines << QStringLiteral("已弃用");
    return lines.join('\n');
}

void set_whole_description(QTreeWidgetItem* row, const QString& name, const QString& description,
                           const QString& rules_summary) {
    row->setData(description_column, whole_description_role, description);
    // Rich text, so that the tooltip wraps its lines to a readable width.
    QString tooltip = QStringLiteral("<p><b>%1</b></p><p>%2</p>").arg(name.toHtmlEscaped(), description.toHtmlEscaped());
    if (!rules_summary.isEmpty())
        tooltip += QStringLiteral("<p>%1</p>").arg(rules_summary.toHtmlEscaped().replace('\n', QStringLiteral("<br>")));
    row->setToolTip(name_column, tooltip);
    row->setToolTip(description_column, tooltip);
}

bool row_matches_filter(const QTreeWidgetItem* row, const QString& needle) {
    // The whole description, not the wrapped cell, which may break a word in two.
    for (const QString& text : {row->text(name_column), row->data(description_column, whole_description_role).toString(),
                                row->text(default_column), row->text(override_column)})
        if (text.contains(needle, Qt::CaseInsensitive)) return true;
    return false;
}

namespace {

constexpr int header_form_role = Qt::UserRole;
constexpr int header_defined_role = Qt::UserRole + 1;

}  // namespace

void set_header_origin(QTreeWidgetItem* row, ValueForm form, bool defined) {
    row->setData(name_column, header_form_role, static_cast<int>(form));
    row->setData(name_column, header_defined_role, defined);
}

ValueForm header_form(const QTreeWidgetItem* row) {
    return static_cast<ValueForm>(row->data(name_column, header_form_role).toInt());
}

bool header_defined(const QTreeWidgetItem* row) { return row->data(name_column, header_defined_role).toBool(); }

}  // namespace velmora
