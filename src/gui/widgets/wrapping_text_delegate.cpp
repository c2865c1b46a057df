#include "gui/widgets/wrapping_text_delegate.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QTextLayout>

namespace velmora {
namespace {

// Above and below the text, so that lines of neighbouring rows do not touch.
constexpr int vertical_margin = 3;

// Qt's own margin beside an item's text, so wrapped and plain cells line up.
int horizontal_margin(const QWidget* widget) {
    const QStyle* style = widget ? widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
}

// Breaks the layout's text into lines at most `width` pixels wide; returns their height.
qreal lay_out(QTextLayout& layout, int width) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

}  // namespace

WrappingTextDelegate::WrappingTextDelegate(QHeaderView* headings, QObject* parent)
    : QStyledItemDelegate(parent), headings_(headings) {
    // The view lays its rows out again when a delegate's size hints change.
    connect(headings_, &QHeaderView::sectionResized, this, [this] { emit sizeHintChanged(QModelIndex()); });
}

void WrappingTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString text = item.text;
    item.text.clear();  // the style draws the background, selection and focus; the text is drawn here
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const int margin = horizontal_margin(widget);
    const QRect area = option.rect.adjusted(margin, vertical_margin, -margin, -vertical_margin);
    QTextLayout layout(text, item.font);
    const qreal height = lay_out(layout, area.width());
    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (item.state & QStyle::State_Active) ? QPalette::Normal
                                                                             : QPalette::Inactive;
    painter->save();
    painter->setClipRect(option.rect);
    painter->setPen(
        item.palette.color(group, (item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    // Centred in the row, as the one-line texts of the other columns are.
    layout.draw(painter, QPointF(area.left(), area.top() + std::max(0.0, (area.height() - height) / 2)));
    painter->restore();
}

QSize WrappingTextDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QSize one_line = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    QTextLayout layout(item.text, item.font);
    const int width = headings_->sectionSize(index.column()) - 2 * horizontal_margin(item.widget);
    const int height = static_cast<int>(std::ceil(lay_out(layout, width))) + 2 * vertical_margin;
    return QSize(one_line.width(), std::max(one_line.height(), height));
}

}  // namespace velmora
