/*
 * Feeds a table view from a vector of rows, with an optional filter on top and one column worked
 * out from a build model. Two numberings run through it: the view counts shown rows, while the
 * setters take positions in rows_, and source_row and shown_row convert between them. Replacing
 * the rows or the filter resets the model; changing one cell or the build only announces the cells
 * concerned.
 */
#include "gui/widgets/config_table_model.h"

#include <algorithm>
#include <utility>

#include <QColor>

#include "gui/widgets/config_table_rows.h"
#include "gui/widgets/effective_value_texts.h"
#include "gui/widgets/status_cue_delegate.h"
#include "gui/widgets/theme.h"

namespace velmora {

ConfigTableModel::ConfigTableModel(QStringList headings, QObject* parent)
    : QAbstractTableModel(parent), headings_(std::move(headings)) {}

// A table has no rows below a cell, hence the 0 for a valid parent. Without a filter the count is
// that of all rows.
int ConfigTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(shown_ ? shown_->size() : rows_.size());
}

int ConfigTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : config_column_count;
}

QVariant ConfigTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ConfigRow& row = rows_[source_row(index.row())];
    // Texts are made when a cell is drawn: only the rows on screen cost anything.
    if (index.column() == effective_column) {
        // A null setting leaves the cell empty. A non-null one implies that file_ holds a value,
        // which makes the dereferences below valid.
        const BuildSetting* setting = effective_setting(row);
        if (!setting) return {};
        switch (role) {
            case Qt::DisplayRole:
                return effective_cell_text(*setting, *file_);
            case Qt::ToolTipRole:
                return history_tooltip(*setting);
            case Qt::ForegroundRole:
                // The text says where the value comes from; the tint only draws the eye.
                if (comes_from_elsewhere(*setting, *file_)) return role_text_colour(ButtonRole::info);
                return {};
            default:
                return {};
        }
    }
    switch (role) {
        case Qt::DisplayRole:
            return cell_text(row, index.column());
        case Qt::ToolTipRole:
            if (index.column() == name_column || index.column() == description_column) return row_tooltip(row);
            return {};
        case status_cue_role:
            if (index.column() == required_column && row.required) return static_cast<int>(StatusCue::required_setting);
            return {};
        default:
            return {};
    }
}

QVariant ConfigTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headings_.size())
        return headings_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

// The filter goes too, because its positions refer to the old rows. The file's place in the build
// is looked up again before the reset ends, when views start asking for data.
void ConfigTableModel::reset_rows(std::vector<ConfigRow> rows, std::optional<std::string> file) {
    beginResetModel();
    rows_ = std::move(rows);
    shown_.reset();
    file_ = std::move(file);
    note_file_in_build();
    ++generation_;
    endResetModel();
}

void ConfigTableModel::set_build(std::shared_ptr<const BuildModel> build) {
    build_ = std::move(build);
    note_file_in_build();
    // Only the effective column depends on the build, so selection and scrolling survive. An empty
    // table has no last row to name.
    if (rowCount() > 0) emit dataChanged(index(0, effective_column), index(rowCount() - 1, effective_column));
}

// Has to run after each change of build_ or file_: effective_setting trusts the stored answer and
// dereferences build_ on the strength of it.
void ConfigTableModel::note_file_in_build() { file_in_build_ = build_ && file_ && build_->contains_file(*file_); }

const BuildSetting* ConfigTableModel::effective_setting(const ConfigRow& row) const {
    return file_in_build_ ? build_->find(row.name) : nullptr;
}

// `shown` holds positions in rows_, in ascending order, since shown_row searches it by halving. No
// value shows all rows, while an empty vector shows none.
void ConfigTableModel::show_only(std::optional<std::vector<std::size_t>> shown) {
    beginResetModel();
    shown_ = std::move(shown);
    endResetModel();
}

// `source` must be a valid position in rows_; it is not checked. The value is stored even when the
// filter hides the row.
void ConfigTableModel::set_required(std::size_t source, bool required) {
    rows_[source].required = required;
    redraw(source, required_column);
}

void ConfigTableModel::set_override_text(std::size_t source, std::string text) {
    rows_[source].override_text = std::move(text);
    redraw(source, override_column);
}

// A hidden row has no index in the view, so there is nothing to announce.
void ConfigTableModel::redraw(std::size_t source, int column) {
    if (const auto shown = shown_row(source)) emit dataChanged(index(*shown, column), index(*shown, column));
}

// With shown_ = {2, 5, 9}, shown row 1 is row 5 of rows_.
std::size_t ConfigTableModel::source_row(int shown) const {
    const auto at = static_cast<std::size_t>(shown);
    return shown_ ? (*shown_)[at] : at;
}

std::optional<int> ConfigTableModel::shown_row(std::size_t source) const {
    if (!shown_) return source < rows_.size() ? std::optional<int>(static_cast<int>(source)) : std::nullopt;
    // The search finds the first entry not below `source`. In {2, 5, 9}, 5 is found at shown row
    // 1; 4 also lands on the 5, differs from it and so counts as hidden.
    const auto found = std::lower_bound(shown_->begin(), shown_->end(), source);
    if (found == shown_->end() || *found != source) return std::nullopt;
    return static_cast<int>(found - shown_->begin());
}

}  // namespace velmora
