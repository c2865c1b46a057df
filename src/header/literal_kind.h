#pragma once

#include <string>
#include <string_view>

namespace velmora {

// The kind name of a default known only by its text (a table cell): "int" for
// an integer literal, "float" for a floating-point literal, "str" otherwise.
// Both literals may be surrounded by Unicode white space, take any Unicode
// decimal digits and single underscores between digits; the float forms also
// include inf, infinity and nan in any letter case. Never fails.
std::string infer_kind_from_default_text(std::string_view default_text);

}  // namespace velmora
