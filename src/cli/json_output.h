#pragma once

#include <iostream>

#include "state/app_state.h"

namespace velmora::cli {

// Prints `document` as the subcommands' answer: indented by 2, non-ASCII
// unescaped, one final line feed. Bytes that are not UTF-8 (a foreign file
// name) are replaced rather than ending the program. main() checks that it
// reached standard output.
inline void print_json(const Json& document) {
    std::cout << document.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace velmora::cli
