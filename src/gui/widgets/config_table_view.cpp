#include "gui/widgets/config_table_view.h"

#include <algorithm>
#include <utility>

#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "gui/widgets/config_table_rows.h"
#include "gui/widgets/filter_box.h"
#include "gui/widgets/list_columns.h"
#include "gui/widgets/list_fitter.h"
#include "gui/widgets/qt_text.h"
#include "gui/widgets/status_cue_delegate.h"
#include "gui/widgets/theme.h"

namespace velmora {
namespace {

// The longest the filter searches before it lets the event loop run again.
constexpr qint64 filter_slice_ms = 30;
// How many rows it searches between looks at the clock.
constexpr std::size_t rows_between_clock_looks = 256;

QStringList headings() {
    QStringList texts;
    for (const auto& column : config_tree_list.columns) texts << to_qstring(column.heading);
    return texts;
}

}  // namespace

// A search of the table's rows for the filter text, as far as it has come.
struct ConfigTableView::FilterPass {
    std::uint64_t number = 0;
    std::uint64_t table_generation = 0;
    QString needle;
    std::size_t next_row = 0;
    std::vector<std::size_t> matched;
};

ConfigTableView::ConfigTableView(QWidget* parent)
    : QTableView(parent), model_(new ConfigTableModel(headings(), this)), filter_box_(new QLineEdit(this)) {
    setObjectName("config_tree");
    // A table view over a model of plain rows: it lays out millions of rows
    // at once, where a tree of items would build and measure each one.
    setModel(model_);
    setShowGrid(false);
    // A description's two lines are its own; each is cut to the column's width.
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab leaves the table, as it leaves the file list, instead of walking its cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    // Every row is 45 pixels high, as in the file list.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(list_row_height);
    verticalHeader()->setDefaultSectionSize(list_row_height);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    setItemDelegateForColumn(required_column, new StatusCueDelegate(this));
    // The description gives way on a narrow screen; its tooltip holds it whole.
    fitter_ = new ListFitter(this, horizontalHeader(), {description_column}, [this](int height) {
        verticalHeader()->setMinimumSectionSize(height);
        verticalHeader()->setDefaultSectionSize(height);
    });

    // Filters the rows as the user types; Escape clears it.
    set_up_filter_box(filter_box_,
                      {QStringLiteral("config_filter"), QStringLiteral("筛选…"), QStringLiteral("筛选配置项"),
                       QStringLiteral("按名称、描述、默认值或修改值筛选当前表格（Esc 清除）")},
                      [this] { apply_filter(); });
    filter_box_->setFixedWidth(280);
}

ConfigTableView::~ConfigTableView() {
    // The model goes with the view; it lets go of the build first.
    model_->set_build(nullptr);
}

QString ConfigTableView::filter_text() const { return filter_box_->text(); }

void ConfigTableView::show_rows(std::vector<ConfigRow> rows, std::optional<std::string> file) {
    filter_pass_.reset();
    model_->reset_rows(std::move(rows), std::move(file));
    apply_filter();
}

void ConfigTableView::set_build(std::shared_ptr<const BuildModel> build) { model_->set_build(std::move(build)); }

std::vector<std::size_t> ConfigTableView::selected_source_rows() const {
    std::vector<std::size_t> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(model_->source_row(row));
    // Ranges come in the order they were selected in; commands go in table order.
    if (!std::is_sorted(rows.begin(), rows.end())) std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool ConfigTableView::select_row_named(const std::string& name) {
    const auto& all = model_->rows();
    const auto found = std::find_if(all.begin(), all.end(), [&](const ConfigRow& row) { return row.name == name; });
    if (found == all.end()) return false;
    const auto source = static_cast<std::size_t>(found - all.begin());
    if (!model_->shown_row(source)) filter_box_->clear();  // the filter must not hide what was asked for
    const auto shown = model_->shown_row(source);
    if (!shown) return false;
    const QModelIndex cell = model_->index(*shown, name_column);
    clearSelection();
    setCurrentIndex(cell);
    scrollTo(cell);
    setFocus();
    return true;
}

QStringList ConfigTableView::reveal_row(const std::string& name) {
    // Asked of the text, not of the rows shown: a long table may still be
    // being searched for it.
    const QString needle = filter_box_->text();
    const auto& all = model_->rows();
    const auto found = std::find_if(all.begin(), all.end(), [&](const ConfigRow& row) { return row.name == name; });
    if (needle.isEmpty() || found == all.end() || row_matches_filter(*found, needle)) return {};
    filter_box_->clear();
    return {QStringLiteral("配置项筛选「%1」").arg(needle)};
}

void ConfigTableView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) request_cell(indexAt(event->position().toPoint()));
    QTableView::mouseDoubleClickEvent(event);
}

void ConfigTableView::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & ~Qt::KeypadModifier) return QTableView::keyPressEvent(event);
    const QModelIndex current = currentIndex();
    const auto cell_of_current = [&](int column) {
        return current.isValid() ? model_->index(current.row(), column) : QModelIndex();
    };
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F2:
            request_cell(cell_of_current(override_column));
            return event->accept();
        case Qt::Key_Space:
            request_cell(cell_of_current(required_column));
            return event->accept();
        default:
            return QTableView::keyPressEvent(event);
    }
}

void ConfigTableView::request_cell(const QModelIndex& cell) {
    if (!cell.isValid()) return;
    const std::size_t source = model_->source_row(cell.row());
    if (cell.column() == required_column) emit mark_toggle_requested(source);
    if (cell.column() == override_column) emit value_edit_requested(source);
}

void ConfigTableView::apply_filter() {
    const QString needle = filter_box_->text();
    const std::uint64_t number = ++filter_passes_;
    if (needle.isEmpty()) {
        filter_pass_.reset();
        show_filtered_rows(std::nullopt);
        return;
    }
    filter_pass_ = std::make_unique<FilterPass>();
    filter_pass_->number = number;
    filter_pass_->table_generation = model_->generation();
    filter_pass_->needle = needle;
    continue_filter(number);
}

void ConfigTableView::continue_filter(std::uint64_t pass_number) {
    FilterPass* pass = filter_pass_.get();
    // A newer filter text or a new table has replaced this search.
    if (!pass || pass->number != pass_number || pass->table_generation != model_->generation()) return;
    const auto& rows = model_->rows();
    QElapsedTimer slice;
    slice.start();
    while (pass->next_row < rows.size()) {
        if (row_matches_filter(rows[pass->next_row], pass->needle)) pass->matched.push_back(pass->next_row);
        ++pass->next_row;
        if (pass->next_row % rows_between_clock_looks == 0 && slice.elapsed() >= filter_slice_ms) break;
    }
    if (pass->next_row < rows.size()) {
        QMetaObject::invokeMethod(
            this, [this, pass_number] { continue_filter(pass_number); }, Qt::QueuedConnection);
        return;
    }
    auto matched = std::move(pass->matched);
    filter_pass_.reset();
    show_filtered_rows(std::move(matched));
}

void ConfigTableView::show_filtered_rows(std::optional<std::vector<std::size_t>> shown) {
    const auto selected = selected_source_rows();
    const QModelIndex current = currentIndex();
    const std::optional<std::size_t> current_row =
        current.isValid() ? std::optional(model_->source_row(current.row())) : std::nullopt;

    model_->show_only(std::move(shown));

    // Rows still shown stay selected, in runs of neighbouring rows; the
    // others are left unselected, so that no command touches them.
    QItemSelection kept;
    std::optional<int> run_start;
    int run_end = -1;
    const int last_column = config_column_count - 1;
    for (const std::size_t source : selected) {
        const auto row = model_->shown_row(source);
        if (!row) continue;
        if (run_start && *row == run_end + 1) {
            run_end = *row;
            continue;
        }
        if (run_start) kept.select(model_->index(*run_start, 0), model_->index(run_end, last_column));
        run_start = *row;
        run_end = *row;
    }
    if (run_start) kept.select(model_->index(*run_start, 0), model_->index(run_end, last_column));
    if (current_row)
        if (const auto row = model_->shown_row(*current_row))
            selectionModel()->setCurrentIndex(model_->index(*row, current.column()), QItemSelectionModel::NoUpdate);
    selectionModel()->select(kept, QItemSelectionModel::ClearAndSelect);
}

}  // namespace velmora
