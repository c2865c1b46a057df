/*
 * Each resize compares the new width with what both groups need in one row and sets the box
 * layout's direction, which alone records the current arrangement.
 */
#include "gui/widgets/wrapping_pair.h"

#include <algorithm>

#include <QBoxLayout>
#include <QResizeEvent>

namespace velmora {

WrappingPair::WrappingPair(QWidget* first, QWidget* second, QWidget* parent)
    : QWidget(parent), first_(first), second_(second), layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(4);
    layout_->addWidget(first_);
    layout_->addWidget(second_);
}

bool WrappingPair::stacked() const { return layout_->direction() == QBoxLayout::TopToBottom; }

QSize WrappingPair::minimumSizeHint() const {
    // As narrow as the wider group: below that the groups stand one above the other.
    const QSize laid_out = QWidget::minimumSizeHint();
    return {std::max(first_->minimumSizeHint().width(), second_->minimumSizeHint().width()), laid_out.height()};
}

void WrappingPair::resizeEvent(QResizeEvent* event) {
    arrange(event->size().width());
    QWidget::resizeEvent(event);
}

void WrappingPair::arrange(int width) {
    // Preferred widths of 200 and 150 with the spacing of 4 need 354 pixels: at 353 the groups
    // stack, at 354 they share a row.
    const int side_by_side = first_->sizeHint().width() + layout_->spacing() + second_->sizeHint().width();
    const auto direction = width < side_by_side ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (layout_->direction() == direction) return;
    layout_->setDirection(direction);
    // The minimum height follows the direction, so the parent's layout has to ask for the hints
    // again.
    updateGeometry();
}

}  // namespace velmora
