#include "gui/widgets/dialog_placement.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

#include <QAbstractItemView>

namespace velmora {
namespace {

// Between the row and the dialog moved away from it.
constexpr int gap = 8;

// The start of a span of `length` at `start` moved into [low, high), or at
// `low` when it is longer.
int within(int start, int length, int low, int high) { return std::max(low, std::min(start, high - length)); }

}  // namespace

QRect dialog_clear_of(const QRect& dialog, const QRect& row, const QRect& screen, const QSize& smallest) {
    if (!dialog.intersects(row)) return dialog;
    const int x = within(dialog.x(), dialog.width(), screen.left(), screen.left() + screen.width());
    const int y = within(dialog.y(), dialog.height(), screen.top(), screen.top() + screen.height());
    const int below = screen.bottom() - row.bottom() - gap;
    const int above = row.top() - screen.top() - gap;
    const int right = screen.right() - row.right() - gap;
    const int left = row.left() - screen.left() - gap;
    const auto height_in = [&](int room) { return std::min(dialog.height(), room); };
    const auto width_in = [&](int room) { return std::min(dialog.width(), room); };
    // The dialog on each side of the row, its size limited to the room there.
    const std::array<QRect, 4> sides{
        QRect(x, row.bottom() + 1 + gap, dialog.width(), height_in(below)),
        QRect(x, row.top() - gap - height_in(above), dialog.width(), height_in(above)),
        QRect(row.right() + 1 + gap, y, width_in(right), dialog.height()),
        QRect(row.left() - gap - width_in(left), y, width_in(left), dialog.height()),
    };

    // At its own size: the nearest place.
    const QRect* nearest = nullptr;
    int shortest = std::numeric_limits<int>::max();
    for (const QRect& side : sides) {
        if (side.size() != dialog.size()) continue;
        const int distance = std::abs(side.x() - dialog.x()) + std::abs(side.y() - dialog.y());
        if (distance < shortest) {
            shortest = distance;
            nearest = &side;
        }
    }
    if (nearest) return *nearest;

    // Made smaller: the place that keeps the most of it.
    const QRect* roomiest = nullptr;
    long long largest = -1;
    for (const QRect& side : sides) {
        if (side.height() < smallest.height() || side.width() < smallest.width()) continue;
        const long long area = static_cast<long long>(side.width()) * side.height();
        if (area > largest) {
            largest = area;
            roomiest = &side;
        }
    }
    if (roomiest) return *roomiest;

    // No room anywhere: as small as it may be, against the side with the most
    // room and kept on the screen, so that the least of the row is covered.
    const int height = std::min(dialog.height(), smallest.height());
    const bool goes_below = below >= above;
    const int top = goes_below ? row.bottom() + 1 + gap : row.top() - gap - height;
    return QRect(x, within(top, height, screen.top(), screen.top() + screen.height()), dialog.width(), height);
}

QRect shown_row_on_screen(const QAbstractItemView& view, const QModelIndex& index) {
    if (!index.isValid()) return {};
    // Any shown cell of the row gives its height; hidden columns give none.
    QRect cell;
    for (int column = 0; column < view.model()->columnCount(index.parent()) && cell.isEmpty(); ++column)
        cell = view.visualRect(index.siblingAtColumn(column));
    const QWidget* viewport = view.viewport();
    const QRect row = QRect(0, cell.top(), viewport->width(), cell.height()).intersected(viewport->rect());
    if (row.isEmpty()) return {};
    return QRect(viewport->mapToGlobal(row.topLeft()), row.size());
}

}  // namespace velmora
