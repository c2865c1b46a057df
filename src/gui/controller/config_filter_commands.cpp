// The configuration table's rows on screen: replacing them, the filter, and
// the selection, which both keep as far as the rows stay shown.
#include <algorithm>
#include <utility>

#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>

#include "gui/controller/velmora_manager.h"
#include "gui/widgets/config_table_model.h"
#include "gui/widgets/config_table_rows.h"

namespace velmora {
namespace {

// The longest the filter searches before it lets the event loop run again.
constexpr qint64 filter_slice_ms = 30;
// How many rows it searches between looks at the clock.
constexpr std::size_t rows_between_clock_looks = 256;

}  // namespace

// A search of the table's rows for the filter text, as far as it has come.
struct VelmoraManager::ConfigFilterPass {
    std::uint64_t number = 0;
    std::uint64_t table_generation = 0;
    QString needle;
    std::size_t next_row = 0;
    std::vector<std::size_t> matched;
};

void VelmoraManager::show_config_rows(std::vector<ConfigRow> rows) {
    config_filter_pass.reset();
    // Rows of a syscfg.yml show what the build gives their settings; a header's do not.
    config_model->reset_rows(std::move(rows), state.is_header_mode ? std::nullopt : state.current_yml);
    apply_config_filter();
}

std::vector<std::size_t> VelmoraManager::selected_config_rows() const {
    std::vector<std::size_t> rows;
    for (const QItemSelectionRange& range : config_tree->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(config_model->source_row(row));
    // Ranges come in the order they were selected in; commands go in table order.
    if (!std::is_sorted(rows.begin(), rows.end())) std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void VelmoraManager::apply_config_filter() {
    const QString needle = config_filter->text();
    const std::uint64_t number = ++config_filter_passes;
    if (needle.isEmpty()) {
        config_filter_pass.reset();
        show_filtered_config_rows(std::nullopt);
        return;
    }
    config_filter_pass = std::make_shared<ConfigFilterPass>();
    config_filter_pass->number = number;
    config_filter_pass->table_generation = config_model->generation();
    config_filter_pass->needle = needle;
    continue_config_filter(number);
}

void VelmoraManager::continue_config_filter(std::uint64_t pass_number) {
    ConfigFilterPass* pass = config_filter_pass.get();
    // A newer filter text or a new table has replaced this search.
    if (!pass || pass->number != pass_number || pass->table_generation != config_model->generation()) return;
    const auto& rows = config_model->rows();
    QElapsedTimer slice;
    slice.start();
    while (pass->next_row < rows.size()) {
        if (row_matches_filter(rows[pass->next_row], pass->needle)) pass->matched.push_back(pass->next_row);
        ++pass->next_row;
        if (pass->next_row % rows_between_clock_looks == 0 && slice.elapsed() >= filter_slice_ms) break;
    }
    if (pass->next_row < rows.size()) {
        QMetaObject::invokeMethod(
            post_target, [this, pass_number] { continue_config_filter(pass_number); }, Qt::QueuedConnection);
        return;
    }
    auto matched = std::move(pass->matched);
    config_filter_pass.reset();
    show_filtered_config_rows(std::move(matched));
}

void VelmoraManager::show_filtered_config_rows(std::optional<std::vector<std::size_t>> shown) {
    const auto selected = selected_config_rows();
    const QModelIndex current = config_tree->currentIndex();
    const std::optional<std::size_t> current_row =
        current.isValid() ? std::optional(config_model->source_row(current.row())) : std::nullopt;

    config_model->show_only(std::move(shown));

    // Rows still shown stay selected, in runs of neighbouring rows; the
    // others are left unselected, so that no command touches them.
    QItemSelection kept;
    std::optional<int> run_start;
    int run_end = -1;
    const int last_column = config_column_count - 1;
    for (const std::size_t source : selected) {
        const auto row = config_model->shown_row(source);
        if (!row) continue;
        if (run_start && *row == run_end + 1) {
            run_end = *row;
            continue;
        }
        if (run_start) kept.select(config_model->index(*run_start, 0), config_model->index(run_end, last_column));
        run_start = *row;
        run_end = *row;
    }
    if (run_start) kept.select(config_model->index(*run_start, 0), config_model->index(run_end, last_column));
    auto* selection = config_tree->selectionModel();
    if (current_row)
        if (const auto row = config_model->shown_row(*current_row))
            selection->setCurrentIndex(config_model->index(*row, current.column()), QItemSelectionModel::NoUpdate);
    selection->select(kept, QItemSelectionModel::ClearAndSelect);
}

}  // namespace velmora
