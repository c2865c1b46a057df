#pragma once

#include <span>
#include <vector>

namespace velmora {

// What one column of a list asks for when the list's columns are fitted
// into the width the list has.
struct ColumnNeed {
    int wanted = 0;          // the width the user gave it (or its default)
    int least = 0;           // the narrowest it may be: its heading still reads whole
    bool gives_way = false;  // long texts that elide: narrowed before the others
};

// The widths that put every column inside `room` pixels, without scrolling
// sideways. No column is wider than the most that fits beside the others at
// their least, nor narrower than its least; when the wanted widths are too
// wide together, the columns that give way are narrowed first, the others
// after them, each in proportion to what it has above its least. When even
// the least widths are too wide together, those are the result.
std::vector<int> fit_column_widths(std::span<const ColumnNeed> columns, int room);

}  // namespace velmora
