#pragma once

#include <QStyledItemDelegate>

class QHeaderView;

namespace velmora {

// Draws a column's texts whole, wrapped to the column's width: at spaces
// where a line has some, anywhere else (paths, restrictions), and asks for
// rows high enough to hold every line. The view must not make its rows
// uniform; a change of any column's width lays the rows out again.
class WrappingTextDelegate final : public QStyledItemDelegate {
public:
    // `headings`: the view's, whose sections give the column widths.
    WrappingTextDelegate(QHeaderView* headings, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QHeaderView* headings_;
};

}  // namespace velmora
