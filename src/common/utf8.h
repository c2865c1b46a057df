#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Offset of the first byte that does not begin a well-formed UTF-8 sequence
// (overlong forms, surrogates and values above U+10FFFF included), or nothing
// when the whole text is valid.
std::optional<std::size_t> find_invalid_utf8(std::string_view text);

// "not valid UTF-8 (invalid byte at offset N)", for failures that report it.
inline std::string invalid_utf8_description(std::size_t offset) {
    return "not valid UTF-8 (invalid byte at offset " + std::to_string(offset) + ")";
}

inline bool is_valid_utf8(std::string_view text) { return !find_invalid_utf8(text).has_value(); }

inline constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

inline bool starts_with_byte_order_mark(std::string_view text) {
    return text.starts_with(utf8_byte_order_mark);
}

}  // namespace velmora
