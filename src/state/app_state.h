#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/indexed_ordered_map.h"
#include "state/build_target.h"
#include "state/file_status.h"
#include "state/header_form.h"

namespace velmora {

// JSON that keeps member order, as the settings file and the maps of the
// application state do, and finds members by key in constant time.
using Json = nlohmann::basic_json<IndexedOrderedMap>;

// Name of the settings file, resolved against the working directory.
inline constexpr std::string_view settings_file_name = "velmora_manager_config.json";

// Everything the program keeps for one run. The first eight fields persist in
// the settings file. The maps are JSON objects because the settings file's
// content is taken over as it stands: a hand-edited value of an unexpected type
// is kept, shown and written back rather than silently dropped.
struct AppState {
    Json file_status = Json::object();     // relative path -> status text (file_status_table)
    Json configurations = Json::object();  // relative path -> setting name -> ConfigOverride
    std::filesystem::path scan_directory;  // absolute
    bool left_panel_visible = true;
    Json column_widths = Json::object();   // width key -> width in pixels
    HeaderForm header_form = HeaderForm::classic;  // how headers are written
    bool whole_build = false;  // generation writes the whole build with its effective values
    // The target the marks were made by; gone once the marks are changed by hand.
    std::optional<BuildTarget> build_target;

    std::optional<std::string> current_yml;          // relative path shown in yml mode
    std::optional<std::string> current_header_file;  // header shown in header mode
    bool is_header_mode = false;
    bool header_edited = false;  // header mode: a value changed since the header was loaded or saved
    std::string config_file{settings_file_name};

    // The choices as last loaded from or saved to the settings file.
    Json saved_file_status = Json::object();
    Json saved_configurations = Json::object();
    HeaderForm saved_header_form = HeaderForm::classic;
    bool saved_whole_build = false;
    std::optional<BuildTarget> saved_build_target;

    // Where a header was last written or loaded; the header choosers start
    // there. Not kept between runs.
    std::optional<std::filesystem::path> last_header_folder;
};

// Whether the file statuses, marks, values or header choices differ from what
// was last loaded or saved, so that closing the window now would lose them.
bool has_unsaved_changes(const AppState& state);

// Whether a loaded header's values were edited and not saved since.
bool has_unsaved_header_edits(const AppState& state);

// Records the present choices as the ones the settings file holds.
void note_saved(AppState& state);

// The defaults of a run started in `working_directory`.
AppState default_app_state(const std::filesystem::path& working_directory);

// A path's text in the platform's own form (backslashes on Windows).
std::string native_path_text(const std::filesystem::path& path);

// Whether a stored file status marks its file 必须.
inline bool is_required_status(const Json& status) {
    return status.is_string() && file_status_named(status.get_ref<const std::string&>()) == FileStatus::required;
}

// A stored text (a file status, an override value) as text: a text as it
// stands, anything else a hand-edited settings file put there as its JSON text.
std::string stored_text(const Json& stored);

// The message of a JSON library failure without its bracketed tag
// ("[json.exception.parse_error.101] "), which means nothing to a user.
std::string json_error_text(const Json::exception& error);

// Whether a JSON value counts as true: everything but null, false, zero, the
// empty text and empty arrays and objects.
bool json_truthy(const Json& value);

}  // namespace velmora
