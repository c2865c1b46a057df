/*
 * Paints a status cell as a rounded badge with a marker and the cell's text. paint() reads the cue
 * number from the model, cue_for() turns it into colours and a marker shape, and draw_marker()
 * draws that shape inside the badge. The style draws the cell's background first, so the badge
 * lies on top of any selection. Cells without a cue go to the base delegate.
 */
#include "gui/widgets/status_cue_delegate.h"

#include <optional>

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include "gui/widgets/theme.h"

namespace velmora {
namespace {

enum class Marker { dot, ring, tick };

struct Cue {
    QColor ink;
    QColor tint;
    Marker marker;
};

std::optional<Cue> cue_for(StatusCue cue) {
    // Light tints of the success and warning roles behind their darker shades.
    const QColor success_tint("#dcfce7"), warning_tint("#fef3c7");
    switch (cue) {
        case StatusCue::required_file: return Cue{role_text_colour(ButtonRole::success), success_tint, Marker::dot};
        case StatusCue::required_setting: return Cue{role_text_colour(ButtonRole::success), success_tint, Marker::tick};
        case StatusCue::optional_file: return Cue{role_text_colour(ButtonRole::warning), warning_tint, Marker::ring};
        case StatusCue::none: break;
    }
    // Reached for none and for any number outside the enum, so an unknown value falls back to
    // ordinary drawing.
    return std::nullopt;
}

void draw_marker(QPainter* painter, Marker marker, const QRectF& box, const QColor& ink) {
    switch (marker) {
    case Marker::dot:
        painter->setPen(Qt::NoPen);
        painter->setBrush(ink);
        painter->drawEllipse(box);
        break;
    case Marker::ring:
        painter->setPen(QPen(ink, 2));
        painter->setBrush(Qt::NoBrush);
        // A pen is centred on its outline, so insetting by half its width of 2 keeps the stroke
        // inside the box: a 10-pixel box gets an 8-pixel ellipse and the ring looks as large as
        // the dot.
        painter->drawEllipse(box.adjusted(1, 1, -1, -1));
        break;
    case Marker::tick: {
        QPainterPath tick;
        // In a 10 by 10 box at the origin the stroke runs from (0, 5) down to (4, 10) and up to
        // (10, 0).
        tick.moveTo(box.left(), box.center().y());
        tick.lineTo(box.left() + box.width() * 0.4, box.bottom());
        tick.lineTo(box.right(), box.top());
        painter->setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(tick);
        break;
    }
    }
}

}  // namespace

void StatusCueDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    // A cell with no data for this role yields an invalid variant, whose toInt() is 0, which is
    // StatusCue::none.
    const auto cue = cue_for(static_cast<StatusCue>(index.data(status_cue_role).toInt()));
    if (!cue) return QStyledItemDelegate::paint(painter, option, index);

    // The cell's own background and selection first, without its text.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // Cleared after initStyleOption(), which fills it from the model; otherwise the style would
    // draw the text under the badge as well.
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    // Then a rounded badge: marker and text in the cue's ink on its tint.
    constexpr int badge_height = 22, marker_size = 10, padding = 8, gap = 6;
    const QFontMetrics metrics(option.font);
    // A text 28 pixels wide gives 8 + 10 + 6 + 28 + 8 = 60; the width is capped below at that of
    // the cell.
    const int badge_width = padding + marker_size + gap + metrics.horizontalAdvance(text) + padding;
    const QRect cell = option.rect.adjusted(4, 0, -2, 0);
    // In a row 45 pixels high starting at 0 the centre is 22, so the badge starts at 22 - 11 + 1 =
    // 12, with 12 pixels free above and 11 below.
    const QRect badge(cell.left(), cell.center().y() - badge_height / 2 + 1, std::min(badge_width, cell.width()),
                      badge_height);

    // The view uses this painter for other cells too, so the clip, pen, brush and font set here
    // must be undone by restore().
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRect(option.rect);
    painter->setPen(Qt::NoPen);
    painter->setBrush(cue->tint);
    painter->drawRoundedRect(badge, badge_height / 2.0, badge_height / 2.0);
    const QRectF marker_box(badge.left() + padding, badge.center().y() - marker_size / 2.0 + 0.5, marker_size, marker_size);
    draw_marker(painter, cue->marker, marker_box, cue->ink);
    painter->setPen(cue->ink);
    painter->setFont(option.font);
    const QRect text_box(badge.left() + padding + marker_size + gap, badge.top(), badge.width(), badge.height());
    painter->drawText(text_box, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

}  // namespace velmora
