#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "common/result.h"
#include "header/header_text.h"

namespace velmora::cli {

// The option that chooses the header's form, and its help.
inline constexpr std::string_view form_option = "--form";
inline constexpr std::string_view form_option_help =
    "classic (the default): values in parentheses or quotes by their default's kind; firmware: every value "
    "verbatim in parentheses, #undef for an empty one, and a (1)/(0) macro for each choice, as the firmware's "
    "own build writes them";

// The form --form names, `absent` when it is not given; a failure that names
// both forms for any other value.
Result<HeaderForm> header_form_option(const ParsedArguments& parsed, HeaderForm absent = HeaderForm::classic);

// Names on standard error each setting that was left out of the header.
void warn_unwritable(const std::vector<UnwritableSetting>& unwritable);

// Writes a rendered header (lines joined by LF) as a header file is written:
// with the platform's line ending and none after the last line. With `out` it
// replaces that file atomically, else it goes to standard output byte for
// byte, so redirecting it gives the same file. Returns the exit status and
// reports a failed write of `out` on standard error.
int emit_header(std::string_view text_lf, std::optional<std::string_view> out);

}  // namespace velmora::cli
