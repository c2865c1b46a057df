#pragma once

#include <string_view>

namespace velmora {

// The program's version, shown in the window title, the first status text and
// the comment block of every generated header.
inline constexpr std::string_view version = "v1.0.1";

}  // namespace velmora
