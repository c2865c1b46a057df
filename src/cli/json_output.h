#pragma once

#include <cstddef>
#include <iostream>
#include <string>

#include "state/app_state.h"

namespace velmora::cli {

// Prints `document` as the subcommands' answer: indented by 2, non-ASCII
// unescaped, one final line feed. Bytes that are not UTF-8 (a foreign file
// name) are replaced rather than ending the program. main() checks that it
// reached standard output.
inline void print_json(const Json& document) {
    std::cout << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

// The text of `value` as print_json writes it standing `depth` levels deep
// in a document: every line after the first indented by 2 * depth. A dumped
// text holds no line feed of its own (strings escape theirs).
inline std::string nested_json_text(const Json& value, std::size_t depth) {
    const std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
    const std::string indent(2 * depth, ' ');
    std::string nested;
    nested.reserve(text.size());
    for (const char c : text) {
        nested += c;
        if (c == '\n') nested += indent;
    }
    return nested;
}

}  // namespace velmora::cli
