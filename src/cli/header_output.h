#pragma once

#include <optional>
#include <string_view>

namespace velmora::cli {

// Writes a rendered header (lines joined by LF) as a header file is written:
// with the platform's line ending and none after the last line. With `out` it
// replaces that file atomically, else it goes to standard output byte for
// byte, so redirecting it gives the same file. Returns the exit status and
// reports a failed write of `out` on standard error.
int emit_header(std::string_view text_lf, std::optional<std::string_view> out);

}  // namespace velmora::cli
