#include "common/edit_distance.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace velmora {

std::size_t edit_distance(std::string_view a, std::string_view b) {
    const std::size_t columns = b.size() + 1;
    std::vector<std::size_t> d((a.size() + 1) * columns);
    const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return d[i * columns + j]; };
    for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
    for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    }
    return at(a.size(), b.size());
}

std::size_t bounded_edit_distance(std::string_view a, std::string_view b, std::size_t limit) {
    const std::size_t beyond = limit + 1;
    if (a.size() < b.size()) std::swap(a, b);
    // Each edit changes the length by at most one.
    if (a.size() - b.size() > limit) return beyond;
    // Only cells within `limit` of the diagonal can hold a distance within
    // the limit; the others count as `beyond`. Three rows, as a swap looks
    // two rows back. The rows run along the shorter text.
    const std::size_t columns = b.size() + 1;
    std::vector<std::size_t> before(columns, beyond), previous(columns, beyond), current(columns, beyond);
    for (std::size_t j = 0; j < columns; ++j) previous[j] = std::min(j, beyond);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        const std::size_t first = i > limit ? i - limit : 1;
        const std::size_t last = std::min(b.size(), i + limit);
        // The row two above left its values here: the cell left of the band
        // must read as out of reach; those right of it were never written.
        current[0] = std::min(i, beyond);
        if (first > 1) current[first - 1] = beyond;
        std::size_t row_least = current[0];
        for (std::size_t j = first; j <= last; ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            std::size_t cell = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                cell = std::min(cell, before[j - 2] + 1);
            current[j] = std::min(cell, beyond);
            row_least = std::min(row_least, current[j]);
        }
        // No row holds a smaller distance than the one above it.
        if (row_least >= beyond) return beyond;
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

}  // namespace velmora
