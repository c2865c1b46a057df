#pragma once

#include <QStyledItemDelegate>

namespace velmora {

// The cue a status cell is drawn with; its model gives it for
// status_cue_role (nothing there is StatusCue::none).
enum class StatusCue : int {
    none,
    required_file,     // 必须
    required_setting,  // 是
    optional_file,     // 可选
};
inline constexpr int status_cue_role = Qt::UserRole + 40;

// Draws the status cells of both lists with a cue that tells the marks apart
// at a glance: a required file or setting in the success colour with a filled
// dot or a tick, an optional file in the warning colour with a hollow ring.
// The shapes differ as well as the colours, so the cue does not rest on
// telling red from green. A cell without a cue is drawn as usual.
class StatusCueDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace velmora
