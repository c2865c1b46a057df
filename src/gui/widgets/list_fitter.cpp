#include "gui/widgets/list_fitter.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include "gui/widgets/theme.h"
#include "state/column_fit.h"

namespace velmora {
namespace {

bool fitting_on = true;

}  // namespace

void ListFitter::set_fitting_for_tests(bool on) { fitting_on = on; }

ListFitter::ListFitter(QAbstractItemView* view, QHeaderView* headings, std::vector<int> giving_way,
                       std::function<void(int)> set_row_height)
    : QObject(view),
      view_(view),
      headings_(headings),
      giving_way_(std::move(giving_way)),
      set_row_height_(std::move(set_row_height)),
      row_height_(list_row_height) {
    // The widths set by the program (defaults, stored widths) and by the user
    // are wanted; the fitter's own are not.
    QObject::connect(headings_, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (fitting_ || width <= 0 || column < 0) return;
        if (static_cast<std::size_t>(column) >= wanted_.size()) wanted_.resize(static_cast<std::size_t>(column) + 1, 0);
        wanted_[static_cast<std::size_t>(column)] = width;
    });
    view_->viewport()->installEventFilter(this);
}

bool ListFitter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_->viewport() || event->type() != QEvent::Resize) return false;
    fit_columns();
    fit_rows();
    // A scroll bar that comes or goes with the new rows changes the width
    // again, and the headings follow the view's width only once its layout
    // has run: once that is done, fit again.
    if (!refit_queued_) {
        refit_queued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                refit_queued_ = false;
                fit_columns();
                fit_rows();
            },
            Qt::QueuedConnection);
    }
    return false;
}

void ListFitter::fit_columns() {
    const int room = view_->viewport()->width();
    const int count = headings_->count();
    if (!fitting_on || room <= 0 || count == 0) return;
    wanted_.resize(static_cast<std::size_t>(count), 0);
    int last_shown = -1;
    for (int column = 0; column < count; ++column)
        if (!headings_->isSectionHidden(column)) last_shown = column;

    std::vector<ColumnNeed> needs(static_cast<std::size_t>(count));
    for (int column = 0; column < count; ++column) {
        if (headings_->isSectionHidden(column)) continue;
        ColumnNeed& need = needs[static_cast<std::size_t>(column)];
        // The heading's own width: its text whole, with the style's padding.
        need.least = headings_->sectionSizeHint(column);
        need.wanted = wanted_[static_cast<std::size_t>(column)];
        // The last column stretches into whatever the others leave.
        if (column == last_shown && headings_->stretchLastSection()) need.wanted = need.least;
        need.gives_way = std::find(giving_way_.begin(), giving_way_.end(), column) != giving_way_.end();
    }
    const std::vector<int> widths = fit_column_widths(needs, room);
    fitting_ = true;
    for (int column = 0; column < count; ++column)
        if (!headings_->isSectionHidden(column) &&
            headings_->sectionSize(column) != widths[static_cast<std::size_t>(column)])
            headings_->resizeSection(column, widths[static_cast<std::size_t>(column)]);
    fitting_ = false;
}

void ListFitter::fit_rows() {
    // Rows keep their usual height while eight of them fit; a shorter list
    // makes them lower, down to one line of text, rather than show fewer.
    if (!fitting_on) return;
    const int one_line = view_->fontMetrics().height() + 8;
    const int room = view_->viewport()->height();
    const int height = std::clamp(room / rows_shown, std::min(one_line, list_row_height), list_row_height);
    if (height == row_height_) return;
    row_height_ = height;
    set_row_height_(height);
}

}  // namespace velmora
