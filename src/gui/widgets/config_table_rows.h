#pragma once

#include <array>
#include <memory>

#include <QString>

#include "definitions/definition_rules.h"
#include "gui/widgets/config_table_model.h"

namespace velmora {

// The text of one cell, as the table shows it: the description wrapped.
QString cell_text(const ConfigRow& row, int column);
// The five texts of a row as its cells show them, in column order.
using ConfigRowTexts = std::array<QString, config_column_count>;
ConfigRowTexts row_texts(const ConfigRow& row);

// The tooltip of the name and description cells: the name, the whole
// description and what the definition allows, as the table's two wrapped
// lines cannot show it.
QString row_tooltip(const ConfigRow& row);

// The rules as lines a user reads ("可选值: a, b", "范围: 0..7", "限制: !A",
// "已弃用"); empty when the definition says none of these.
QString rules_summary(const DefinitionRules& rules);
// The rules as a row keeps them: nothing when they say nothing.
std::shared_ptr<const DefinitionRules> shared_rules(DefinitionRules rules);
// A row's rules, empty when its definition said nothing.
const DefinitionRules& row_rules(const ConfigRow& row);

// Whether `needle` occurs, ignoring case, in the row's name, whole
// description, default or override value.
bool row_matches_filter(const ConfigRow& row, const QString& needle);

}  // namespace velmora
