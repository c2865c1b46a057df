#pragma once

#include <QElapsedTimer>
#include <QProgressBar>
#include <QTimer>

namespace velmora {

// An indeterminate progress bar drawn by itself: a segment that slides
// through the track from left to right and starts again, clipped to the
// track, so no piece of it ever shows at an end. Styles draw the busy chunk
// of a style-sheeted bar unevenly; this one looks the same on every platform.
class BusyBar final : public QProgressBar {
public:
    explicit BusyBar(QWidget* parent = nullptr);

    // Where the segment's left edge stands, as a fraction of the track from
    // -segment_share (just off the left) to 1 (just off the right).
    static double segment_start(qint64 elapsed_ms);
    static constexpr double segment_share = 0.3;
    static constexpr qint64 sweep_ms = 1400;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QElapsedTimer clock_;
    QTimer ticks_;
};

}  // namespace velmora
