#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// Breaks a description into lines for the table, joined by LF. A text of at
// most `max_length` characters (code points) comes back unchanged. Otherwise a
// character joins the current line while the line's character count plus the
// character's width stays within `max_length`; CJK unified ideographs
// (U+4E00..U+9FFF) have width 2, every other character 1. No word breaking.
// Bytes that are not well-formed UTF-8 count as one character each.
std::string wrap_description_text(std::string_view text, std::size_t max_length = 60);

}  // namespace velmora
