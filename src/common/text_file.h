#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "common/result.h"

namespace velmora {

// Writes `text_lf` (lines joined by LF, no LF at the end) with the platform's
// line ending, through the one writer of every output (file_writing.h).
Status write_text_file(const std::filesystem::path& path, std::string_view text_lf);

// LF as the platform writes it: CR LF on Windows, LF elsewhere.
std::string to_platform_line_endings(std::string_view text_lf);

// Writes `text_lf` to `out` with the platform's line ending, without a copy
// of the whole text where the platform's ending is LF.
void write_platform_text(std::ostream& out, std::string_view text_lf);

// CR LF and lone CR become LF.
std::string normalize_line_endings(std::string_view text);

// The same in place, for a text too big to hold twice.
void normalize_line_endings_in_place(std::string& text);

}  // namespace velmora
