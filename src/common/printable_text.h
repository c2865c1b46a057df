#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora {

// A text from outside (a path, a name) as a message may show it on one line:
// control characters (C0, DEL, C1), the line and paragraph separators U+2028
// and U+2029, and bytes that are not UTF-8 become escapes (\n, \r, \t, \xHH,
// \u2028), so that a file name cannot start a line of its own that looks like
// the program's. Everything else, backslashes included, stays as it is.
std::string printable_text(std::string_view text);

// A path in a message: printable_text in single quotes.
std::string quoted_path(const std::filesystem::path& path);

}  // namespace velmora
