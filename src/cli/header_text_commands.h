#pragma once

#include <span>
#include <string_view>

namespace velmora::cli {

inline constexpr std::string_view read_header_usage = "velmora-syscfg read-header FILE";
inline constexpr std::string_view render_header_usage = "velmora-syscfg render-header FILE.json [--form FORM] [-o OUT]";

// `read-header FILE`: prints the settings of a header as a JSON object, name
// to value in the order of first appearance. Exits with exit_failure when the
// file cannot be read or is not UTF-8, exit_no_settings (printing {}) when it
// holds no setting.
int run_read_header(std::span<const std::string_view> arguments);

// `render-header FILE.json [-o OUT]`: renders the header of a JSON object of
// setting name to {"value": TEXT, "original_type": KIND}. Exits with
// exit_failure when the file cannot be read or does not have that shape.
int run_render_header(std::span<const std::string_view> arguments);

}  // namespace velmora::cli
