#include <gtest/gtest.h>

#include "state/column_fit.h"

#include <numeric>
#include <vector>

namespace velmora {
namespace {

int total(const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); }

// The table's columns as a 1920 pixel screen gives them: name, description
// (gives way), default, configured, override, effective value.
std::vector<ColumnNeed> table_columns(int override_wanted) {
    return {{200, 70, false}, {350, 40, true}, {100, 55, false}, {120, 140, false}, {override_wanted, 125, false},
            {55, 55, false}};
}

TEST(FitColumnWidths, KeepsWantedWidthsThatFitAndWidensColumnsTooNarrowForTheirHeading) {
    EXPECT_EQ(fit_column_widths(table_columns(100), 2000), (std::vector<int>{200, 350, 100, 140, 125, 55}));
}

TEST(FitColumnWidths, NarrowsTheColumnsThatGiveWayFirst) {
    // 80 pixels too wide: the description alone gives them.
    EXPECT_EQ(fit_column_widths(table_columns(125), 890), (std::vector<int>{200, 270, 100, 140, 125, 55}));
}

TEST(FitColumnWidths, TakesAStoredWidthTooWideForTheViewAsTheMostThatFits) {
    const auto widths = fit_column_widths(table_columns(1114), 1000);
    // The override column is at most what the others leave at their least
    // (640); the description is narrowed to its least, the rest share the
    // remaining excess in proportion to their width above their least.
    EXPECT_EQ(widths, (std::vector<int>{166, 40, 89, 140, 510, 55}));
    EXPECT_EQ(total(widths), 1000);
}

TEST(FitColumnWidths, EveryColumnFitsWhateverTheRoom) {
    // A hidden column (nothing wanted, no least) stays hidden.
    std::vector<ColumnNeed> columns = table_columns(900);
    columns.push_back({0, 0, false});
    for (int room = 485; room <= 3000; room += 37) {
        const auto widths = fit_column_widths(columns, room);
        EXPECT_LE(total(widths), room) << room;
        for (std::size_t i = 0; i < columns.size(); ++i) EXPECT_GE(widths[i], columns[i].least) << room << " " << i;
        EXPECT_EQ(widths.back(), 0);
    }
}

TEST(FitColumnWidths, GivesTheLeastWidthsWhenEvenTheyDoNotFit) {
    EXPECT_EQ(fit_column_widths(table_columns(1114), 300), (std::vector<int>{70, 40, 55, 140, 125, 55}));
    EXPECT_TRUE(fit_column_widths({}, 100).empty());
}

}  // namespace
}  // namespace velmora
