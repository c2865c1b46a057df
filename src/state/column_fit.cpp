#include "state/column_fit.h"

#include <algorithm>
#include <numeric>

namespace velmora {
namespace {

int sum(const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); }

// Takes up to `excess` pixels from the chosen columns, each in proportion to
// its width above its least; returns what is still to take.
int narrow(std::vector<int>& widths, std::span<const ColumnNeed> columns, bool giving_way, int excess) {
    long long slack = 0;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].gives_way == giving_way) slack += widths[i] - columns[i].least;
    if (slack <= 0 || excess <= 0) return excess;
    const long long taking = std::min<long long>(excess, slack);
    long long taken = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].gives_way != giving_way) continue;
        const long long share = (widths[i] - columns[i].least) * taking / slack;
        widths[i] -= static_cast<int>(share);
        taken += share;
    }
    // What rounding left over comes from the first columns that still have some.
    for (std::size_t i = 0; i < columns.size() && taken < taking; ++i) {
        if (columns[i].gives_way != giving_way) continue;
        const long long more = std::min<long long>(taking - taken, widths[i] - columns[i].least);
        widths[i] -= static_cast<int>(more);
        taken += more;
    }
    return excess - static_cast<int>(taken);
}

}  // namespace

std::vector<int> fit_column_widths(std::span<const ColumnNeed> columns, int room) {
    int least_total = 0;
    for (const auto& column : columns) least_total += std::max(column.least, 0);
    std::vector<int> widths;
    widths.reserve(columns.size());
    for (const auto& column : columns) {
        const int least = std::max(column.least, 0);
        const int most = std::max(least, room - (least_total - least));
        widths.push_back(std::clamp(column.wanted, least, most));
    }
    int excess = sum(widths) - room;
    excess = narrow(widths, columns, true, excess);
    narrow(widths, columns, false, excess);
    return widths;
}

}  // namespace velmora
