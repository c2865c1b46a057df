#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace velmora {

// Reads the whole file as bytes. Failures carry the system's description.
Result<std::string> read_file_bytes(const std::filesystem::path& path);

// Writes `text_lf` (lines joined by LF, no LF at the end) with the platform's
// line ending. The text goes to a temporary file beside the target, which is
// then renamed over it, so a failed or interrupted write never leaves a
// shortened file behind.
Status write_text_file(const std::filesystem::path& path, std::string_view text_lf);

// LF as the platform writes it: CR LF on Windows, LF elsewhere.
std::string to_platform_line_endings(std::string_view text_lf);

// CR LF and lone CR become LF.
std::string normalize_line_endings(std::string_view text);

// Test hook: when set, the next writes fail after the temporary file was
// written and before it replaces the target, as a full disk or a crash would.
void set_write_failure_for_tests(bool fail);

}  // namespace velmora
