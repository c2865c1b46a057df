#pragma once

#include <string_view>

#include "header/value_kind.h"

namespace velmora {

// The kind of a default known only by its text (a table cell): an integer for
// an integer literal, a float for a floating-point literal, text otherwise.
// Both literals may be surrounded by Unicode white space, take any Unicode
// decimal digits and single underscores between digits; the float forms also
// include inf, infinity and nan in any letter case. Never fails.
ValueKind infer_kind_from_default_text(std::string_view default_text);

}  // namespace velmora
