#pragma once

#include <QModelIndex>
#include <QRect>
#include <QSize>

class QAbstractItemView;

namespace velmora {

// Where a dialog whose frame is `dialog` goes so that it leaves `row` in
// sight; both in screen coordinates, `screen` the screen's available area.
// A dialog that covers none of the row stays where it is. Otherwise it moves
// the least distance to lie wholly beside, below or above the row at its own
// size; when no side has room for that, it goes to the side with the most
// room, shortened or narrowed to fit but never below `smallest`, and on a
// screen too small even for that it covers as little of the row as it can.
QRect dialog_clear_of(const QRect& dialog, const QRect& row, const QRect& screen, const QSize& smallest);

// The part of `index`'s row that `view` shows, in screen coordinates; empty
// when the row is out of sight.
QRect shown_row_on_screen(const QAbstractItemView& view, const QModelIndex& index);

}  // namespace velmora
