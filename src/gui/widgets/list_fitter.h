#pragma once

#include <functional>
#include <vector>

#include <QObject>

class QAbstractItemView;
class QHeaderView;

namespace velmora {

// Keeps a list view readable in whatever room the window gives it: every
// column heading inside the visible area, with no scrolling sideways, and at
// least `rows_shown` rows in view. The widths the user gave the columns (or
// their defaults, or the stored ones) are kept as wanted and fitted again at
// every change of the view's width, so a column narrowed on a small window
// comes back on a wide one.
class ListFitter final : public QObject {
public:
    // Tests of what is stored and applied check exact widths on the offscreen
    // screen, which is narrower than those widths need: they switch fitting off.
    static void set_fitting_for_tests(bool on);

    static constexpr int rows_shown = 8;

    // `giving_way`: the logical columns of long texts, which elide and are
    // narrowed first. `set_row_height` gives the view's rows a height.
    ListFitter(QAbstractItemView* view, QHeaderView* headings, std::vector<int> giving_way,
               std::function<void(int)> set_row_height);

    // Fits the wanted widths into the view's width now.
    void fit_columns();
    // The height rows get: the usual, or less so that `rows_shown` rows show.
    int row_height() const { return row_height_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit_rows();

    QAbstractItemView* view_;
    QHeaderView* headings_;
    std::vector<int> giving_way_;
    std::function<void(int)> set_row_height_;
    std::vector<int> wanted_;
    bool fitting_ = false;
    bool refit_queued_ = false;
    int row_height_;
};

}  // namespace velmora
