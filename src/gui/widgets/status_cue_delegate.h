#pragma once

#include <QStyledItemDelegate>

namespace velmora {

// Draws the status cells of both lists with a cue that tells the marks apart
// at a glance: "必须" and "是" in the success colour with a filled dot and a
// tick, "可选" in the warning colour with a hollow ring. The shapes differ as
// well as the colours, so the cue does not rest on telling red from green.
// Any other text is drawn as usual.
class StatusCueDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace velmora
