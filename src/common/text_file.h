#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace velmora {

// Writes `text_lf` (lines joined by LF, no LF at the end) with the platform's
// line ending, through the one writer of every output (file_writing.h).
Status write_text_file(const std::filesystem::path& path, std::string_view text_lf);

// LF as the platform writes it: CR LF on Windows, LF elsewhere.
std::string to_platform_line_endings(std::string_view text_lf);

// CR LF and lone CR become LF.
std::string normalize_line_endings(std::string_view text);

}  // namespace velmora
