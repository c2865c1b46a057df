// 检查's window on its own: details that wrap whole, and where the window
// goes after a jump so that the row it went to stays in sight.
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include <vector>

#include "gui/widgets/check_dialog.h"
#include "gui/widgets/dialog_placement.h"

namespace velmora {
namespace {

// Zero-based column of the list whose text has to wrap; its tooltip must repeat the cell's text.
constexpr int detail_column = 4;

// Height of a top-level row as laid out at the moment of the call, so callers poll when a layout
// change is still due.
int row_height(const QTreeWidget& list, int row) { return list.visualItemRect(list.topLevelItem(row)).height(); }

}  // namespace

// The first test measures a real, shown dialog; the second feeds plain rectangles to
// dialog_clear_of and needs no window.
class CheckWindowTests : public QObject {
    Q_OBJECT

private slots:
    void details_wrap_whole_and_rows_grow_to_hold_them() {
        // Words, and a path with no space to break at.
        const std::string words = "while parsing a block mapping at line 34, column 5, did not find the expected key";
        // 180 characters with no break point can only fit by being split inside the word.
        const std::string path(180, 'p');
        std::vector<DefinitionProblem> problems{
            make_problem(ProblemKind::unreadable, "a/syscfg.yml", "", words + " " + words),
            make_problem(ProblemKind::unknown_restriction, "b/syscfg.yml", "B", path),
            make_problem(ProblemKind::unknown_restriction, "c/syscfg.yml", "C", "X"),
        };
        CheckDialog dialog(nullptr, problems, [](const std::string&, const std::string&, ProblemKind) {});
        dialog.resize(1000, 480);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget& list = *dialog.problems();
        // Row 2 holds just "X", so its height is the measure of one line for the two long rows.
        const int one_line = row_height(list, 2);
        QTRY_VERIFY(row_height(list, 0) >= 2 * one_line);
        QTRY_VERIFY(row_height(list, 1) >= 2 * one_line);
        for (int row = 0; row < 2; ++row)
            QCOMPARE(list.topLevelItem(row)->toolTip(detail_column), list.topLevelItem(row)->text(detail_column));
        QCOMPARE(list.topLevelItem(0)->toolTip(2), QString("a/syscfg.yml"));

        // A narrower column takes more lines.
        const int wide = row_height(list, 0);
        // The 80 pixels given to column 3 are taken from the detail column beside it.
        list.header()->resizeSection(3, list.header()->sectionSize(3) + 80);
        QTRY_VERIFY(row_height(list, 0) > wide);
    }

    // Expected places keep 8 pixels between window and row: a row at 400 that is 45 high puts a
    // window below it at 400 + 45 + 8 = 453.
    void the_window_moves_off_the_row_it_went_to_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("dialog");
        QTest::addColumn<QRect>("row");
        QTest::addColumn<QRect>("placed");
        const QRect full_hd(0, 0, 1920, 1080);
        const QRect table_row(600, 400, 1300, 45);
        QTest::newRow("clear of the row: stays")
            << full_hd << QRect(100, 100, 1000, 250) << table_row << QRect(100, 100, 1000, 250);
        QTest::newRow("room below only") << full_hd << QRect(400, 300, 1000, 480) << table_row
                                         << QRect(400, 453, 1000, 480);
        QTest::newRow("a low row: above")
            << full_hd << QRect(400, 500, 1000, 480) << QRect(600, 900, 1300, 45) << QRect(400, 412, 1000, 480);
        // Above, the window starts at 500 - 8 - 480 = 12, a move of 88; below, it would start at
        // 553, a move of 453.
        QTest::newRow("room on both sides: the nearer")
            << full_hd << QRect(400, 100, 1000, 480) << QRect(600, 500, 1300, 45) << QRect(400, 12, 1000, 480);
        // 600 pixels fit neither above 500 nor below 545, so the window goes right of the row: 10
        // + 580 + 8 = 598.
        QTest::newRow("a tall window beside a file row")
            << full_hd << QRect(300, 400, 1000, 600) << QRect(10, 500, 580, 45) << QRect(598, 400, 1000, 600);
        QTest::newRow("off the screen: brought back")
            << full_hd << QRect(1500, 300, 1000, 480) << table_row << QRect(920, 453, 1000, 480);
        // Above the row 300 - 8 = 292 pixels are free, below it 640 - 353 = 287, so the window is
        // cut to 292.
        QTest::newRow("a small screen: shortened on the roomier side")
            << QRect(0, 0, 1024, 640) << QRect(12, 80, 1000, 480) << QRect(0, 300, 1024, 45) << QRect(12, 0, 1000, 292);
        // The sides offer 172 and 167 pixels, both under the minimum height of 200, so the window
        // keeps 200 and covers 20 pixels of the row.
        QTest::newRow("too small for that: as little over the row as may be")
            << QRect(0, 0, 800, 400) << QRect(0, 0, 700, 380) << QRect(0, 180, 800, 45) << QRect(0, 0, 700, 200);
    }
    void the_window_moves_off_the_row_it_went_to() {
        QFETCH(QRect, screen);
        QFETCH(QRect, dialog);
        QFETCH(QRect, row);
        QFETCH(QRect, placed);
        QCOMPARE(dialog_clear_of(dialog, row, screen, QSize(480, 200)), placed);
    }
};

}  // namespace velmora

QTEST_MAIN(velmora::CheckWindowTests)
#include "check_window_tests.moc"
