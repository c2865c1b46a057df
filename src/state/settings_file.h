#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "state/app_state.h"

namespace velmora {

// Reads the settings file and parses it. Fails when the file cannot be read,
// is not UTF-8, begins with a byte-order mark, is not JSON, or its top level
// is not an object.
Result<Json> read_settings_document(const std::filesystem::path& path);

// The same for the file's bytes already in memory.
Result<Json> parse_settings_document(std::string_view bytes);

// Takes the stored members into the state in file order of importance:
// "file_status", "configurations", "scan_directory", "column_widths",
// "header_form" (absent: classic; another text fails), "effective_header"
// (absent: false; anything but a boolean fails), "build_target" (absent or
// null: none; see build_target_of). Stops at
// the first member that cannot be taken and reports it; members taken before
// stay in the state. An absent, null or empty "scan_directory" keeps the
// directory already in the state.
Status take_settings(const Json& document, AppState& state);

// The settings file's member that names what the marks were made by. It
// follows "effective_header" and is written only while there is one.
inline constexpr std::string_view build_target_member = "build_target";

// The member's value: "targets/x" for a target, {"app": "apps/a", "bsp":
// "hw/bsp/b"} for an app and a board.
Json build_target_json(const BuildTarget& target);

// The member as a settings file holds it; nothing for null. Fails for any
// other shape.
Result<std::optional<BuildTarget>> build_target_of(const Json& member);

// Whether the stored "left_panel_visible" asks for the left pane to be hidden.
bool settings_hide_left_panel(const Json& document);

// The settings document that "save settings" writes: every persisted field,
// in the file's member order.
Json settings_document(const AppState& state);

// The exact text of a settings document: indented by 2, non-ASCII unescaped,
// lines joined by LF, none after the closing brace. Fails on text that is not
// UTF-8 (a file name from a foreign encoding can bring such text).
Result<std::string> settings_text(const Json& document);

// Replaces the settings file with `document`, atomically, under its update
// lock (see replace_settings_file, which also tells the version written).
Status write_settings_document(const std::filesystem::path& path, const Json& document);

}  // namespace velmora
