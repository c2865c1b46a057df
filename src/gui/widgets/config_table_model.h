#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

#include "definitions/definition_rules.h"
#include "header/header_text.h"
#include "model/build_model.h"

namespace velmora {

// Columns of the configuration table, by their place among the shown columns.
enum ConfigColumn {
    name_column = 0,
    description_column,
    default_column,
    required_column,
    override_column,
    effective_column,  // the value the build gives the setting; not part of a row's own data
};
inline constexpr int config_column_count = 6;

// The texts of the 是否配置 column: whether the setting is marked required.
inline const QString required_yes = QStringLiteral("是");
inline const QString required_no = QStringLiteral("否");

// One setting of the table, as plain data: rows are built off the event loop
// and a table of millions of them costs only what its texts cost.
struct ConfigRow {
    std::string name;
    std::string description;  // whole; the cell shows it wrapped
    std::string default_text;
    std::string override_text;  // of a set value: the value the file sets
    bool required = false;  // marked 是否配置: the settings file's "required"
    // A value the file sets in "syscfg.vals" (or "syscfg.vals.CONDITION") for
    // a setting of another package: shown for reading, never marked or edited.
    bool sets_value = false;
    // What the definition allows (choices, range, restrictions); null when it says nothing.
    std::shared_ptr<const DefinitionRules> rules;
    // Header mode: the form the loaded header gave the value, whether its
    // definition was found, and its choice macros in the header (never rows
    // of their own), so that saving can keep them.
    ValueForm value_form = ValueForm::bare;
    bool header_defined = false;
    std::vector<std::string> header_choices = {};
};

// The table's rows, of which a filter may show some. Rows are addressed two
// ways: by their place on screen (the model's row) and by their place among
// all rows (the source row), which stays the same while a filter changes.
class ConfigTableModel final : public QAbstractTableModel {
public:
    ConfigTableModel(QStringList headings, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Replaces every row and shows them all. `file` is the syscfg.yml whose
    // settings they are; nothing for rows of a loaded header.
    void reset_rows(std::vector<ConfigRow> rows, std::optional<std::string> file = std::nullopt);
    // The build whose effective values the 生效值 column shows (by setting
    // name) for a file of that build; nothing leaves the column empty.
    void set_build(std::shared_ptr<const BuildModel> build);
    // The setting of the build a row shows the effective value of; nullptr
    // when there is none (no build yet, a file outside it, header rows).
    const BuildSetting* effective_setting(const ConfigRow& row) const;
    // Shows only the given source rows, in increasing order; every row when nothing.
    void show_only(std::optional<std::vector<std::size_t>> shown);

    const std::vector<ConfigRow>& rows() const { return rows_; }
    const ConfigRow& row(std::size_t source) const { return rows_[source]; }
    // Change a row and redraw it where it is shown.
    void set_required(std::size_t source, bool required);
    void set_override_text(std::size_t source, std::string text);
    std::size_t source_row(int shown) const;
    std::optional<int> shown_row(std::size_t source) const;
    // Counts the tables this model has held, so that whoever keeps a source
    // row can tell that it belongs to an earlier table.
    std::uint64_t generation() const { return generation_; }

private:
    void redraw(std::size_t source, int column);
    void note_file_in_build();

    QStringList headings_;
    std::vector<ConfigRow> rows_;
    std::optional<std::vector<std::size_t>> shown_;  // nothing: every row, in order
    std::uint64_t generation_ = 0;
    std::optional<std::string> file_;
    std::shared_ptr<const BuildModel> build_;
    bool file_in_build_ = false;  // the build holds file_
};

}  // namespace velmora
