#pragma once

#include <QWidget>

class QBoxLayout;

namespace velmora {

// Two groups of controls side by side while the width allows it, the second
// below the first when not: a small or scaled screen keeps every control
// whole and on screen instead of cutting one of them.
class WrappingPair final : public QWidget {
public:
    WrappingPair(QWidget* first, QWidget* second, QWidget* parent = nullptr);

    bool stacked() const;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int width);

    QWidget* first_;
    QWidget* second_;
    QBoxLayout* layout_;
};

}  // namespace velmora
