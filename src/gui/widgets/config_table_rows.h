#pragma once

#include <array>
#include <optional>

#include <QString>

#include "definitions/definition_rules.h"

#include "header/header_text.h"

class QTreeWidgetItem;

namespace velmora {

// Columns of the configuration table, by their place among the shown columns.
enum ConfigColumn { name_column = 0, description_column, default_column, configured_column, override_column };

// The five texts of a row, in column order.
using ConfigRowTexts = std::array<QString, 5>;

// The texts of the configured column.
inline const QString configured_yes = QStringLiteral("是");
inline const QString configured_no = QStringLiteral("否");

ConfigRowTexts row_texts(const QTreeWidgetItem* row);
void rewrite_row(QTreeWidgetItem* row, const ConfigRowTexts& texts);

// Keeps a row's whole description beside its wrapped cell text, and gives the
// name and description cells a tooltip with the name and the whole
// description, as the table's two wrapped lines cannot show it.
void set_whole_description(QTreeWidgetItem* row, const QString& name, const QString& description,
                           const QString& rules_summary = {});

// Keeps what the row's definition allows (choices, range, restrictions)
// unseen with the row, for the value dialog and its check.
void set_value_rules(QTreeWidgetItem* row, const DefinitionRules& rules);
DefinitionRules value_rules(const QTreeWidgetItem* row);

// The rules as lines a user reads ("可选值: a, b", "范围: 0..7", "限制: !A",
// "已弃用"); empty when the definition says none of these.
QString rules_summary(const DefinitionRules& rules);

// Whether `needle` occurs, ignoring case, in the row's name, whole
// description, default or override value.
bool row_matches_filter(const QTreeWidgetItem* row, const QString& needle);

// Header mode: the form the loaded header gave a row's value and whether its
// definition was found, kept unseen with the row so that saving can use them.
void set_header_origin(QTreeWidgetItem* row, ValueForm form, bool defined);
ValueForm header_form(const QTreeWidgetItem* row);
bool header_defined(const QTreeWidgetItem* row);

}  // namespace velmora
