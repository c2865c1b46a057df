/*
 * Paints an endless progress bar by hand: a timer asks for a repaint every 33 ms, and each paint
 * works out the segment's place from the time elapsed, so a late tick makes the segment jump
 * ahead, not slow down.
 */
#include "gui/widgets/busy_bar.h"

#include <QPainter>
#include <QPainterPath>

namespace velmora {

BusyBar::BusyBar(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 0);
    setTextVisible(false);
    setFixedHeight(14);
    clock_.start();
    ticks_.setInterval(33);
    connect(&ticks_, &QTimer::timeout, this, [this] { update(); });
    ticks_.start();
}

double BusyBar::segment_start(qint64 elapsed_ms) {
    // At 700 of 1400 ms the phase is 0.5 and the result -0.3 + 0.5 * 1.3 = 0.35, which centres a
    // segment 0.3 wide.
    const double phase = static_cast<double>(elapsed_ms % sweep_ms) / static_cast<double>(sweep_ms);
    return -segment_share + phase * (1.0 + segment_share);
}

void BusyBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(track, 4, 4);
    painter.fillPath(outline, QColor("#ffffff"));
    painter.setClipPath(outline);
    const double start = segment_start(clock_.elapsed());
    const QRectF segment(track.left() + start * track.width(), track.top(), segment_share * track.width(),
                         track.height());
    painter.fillRect(segment, QColor("#2563eb"));
    // With the clip still on, the outer half of the outline would be cut away.
    painter.setClipping(false);
    painter.setPen(QPen(QColor("#c9d0d9"), 1));
    painter.drawPath(outline);
}

}  // namespace velmora
