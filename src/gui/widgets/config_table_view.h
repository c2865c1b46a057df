#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QStringList>
#include <QTableView>

#include "gui/widgets/config_table_model.h"

class QLineEdit;

namespace velmora {

class ListFitter;

// The configuration table: a view that owns its rows (ConfigTableModel), the
// filter that narrows them and the keeping of the selection and the current
// row while the filter or the rows change. Commands address rows by their
// source row, which a filter does not change; what the user does in the
// table comes out as signals.
class ConfigTableView final : public QTableView {
    Q_OBJECT

public:
    explicit ConfigTableView(QWidget* parent = nullptr);
    ~ConfigTableView() override;

    // The filter's text box, for the window to place; the view keeps it in step.
    QLineEdit* filter_box() const { return filter_box_; }
    QString filter_text() const;
    ListFitter* fitter() const { return fitter_; }

    // Replaces every row, keeping the filter. `file` is the syscfg.yml whose
    // settings they are; nothing for rows of a loaded header.
    void show_rows(std::vector<ConfigRow> rows, std::optional<std::string> file = std::nullopt);
    // The build whose effective values the 生效值 column shows.
    void set_build(std::shared_ptr<const BuildModel> build);

    const std::vector<ConfigRow>& rows() const { return model_->rows(); }
    const ConfigRow& row(std::size_t source) const { return model_->row(source); }
    // Counts the tables shown, so that a dialog holding a source row can tell
    // that its table is gone.
    std::uint64_t generation() const { return model_->generation(); }
    // The source rows of the selected rows, in table order.
    std::vector<std::size_t> selected_source_rows() const;
    // Makes the row of the setting `name` the current one, clearing the
    // filter when it hides it; false when no row has that name.
    bool select_row_named(const std::string& name);
    // Clears the filter when it hides the row of the setting `name`, and
    // returns what it was, as the user reads it; nothing when it hid no such row.
    QStringList reveal_row(const std::string& name);

    void set_required(std::size_t source, bool required) { model_->set_required(source, required); }
    void set_override_text(std::size_t source, std::string text) { model_->set_override_text(source, std::move(text)); }

signals:
    // A double click on the 是否配置 cell, or Space on the current row.
    void mark_toggle_requested(std::size_t source);
    // A double click on the 修改值 cell, or Enter or F2 on the current row.
    void value_edit_requested(std::size_t source);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct FilterPass;

    // Shows the rows that match the filter text and hides the others. A long
    // table is searched a slice per turn of the event loop.
    void apply_filter();
    void continue_filter(std::uint64_t pass);
    // Shows the given source rows (every row for nothing), keeping the
    // selection and the current row where they stay shown.
    void show_filtered_rows(std::optional<std::vector<std::size_t>> shown);
    // Asks for what a cell does, as a double click on it does.
    void request_cell(const QModelIndex& cell);

    ConfigTableModel* model_;
    QLineEdit* filter_box_;
    ListFitter* fitter_;
    std::unique_ptr<FilterPass> filter_pass_;
    std::uint64_t filter_passes_ = 0;
};

}  // namespace velmora
