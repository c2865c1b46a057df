/*
 * Loads a settings file into an AppState for a subcommand, turning each way this can fail into a
 * message that says what went wrong.
 */
#include "cli/settings_state.h"

#include <system_error>

#include "common/printable_text.h"
#include "state/settings_file.h"

namespace velmora::cli {

Result<AppState> load_settings_state(const std::filesystem::path& settings_path) {
    std::error_code error;
    // With an error code, exists does not throw; a path that cannot be examined is reported as not
    // found too.
    if (!std::filesystem::exists(settings_path, error))
        return Failure{"settings file " + quoted_path(settings_path) + " not found"};
    auto document = read_settings_document(settings_path);
    if (!document) return Failure{"cannot load settings file " + quoted_path(settings_path) + ": " + document.error()};
    std::filesystem::path working_directory = std::filesystem::current_path(error);
    if (error) return Failure{"cannot tell the working directory: " + error.message()};
    // The defaults come first, and take_settings then works on that state.
    AppState state = default_app_state(working_directory);
    if (const Status taken = take_settings(*document, state); !taken)
        return Failure{"cannot load settings file " + quoted_path(settings_path) + ": " + taken.error()};
    return state;
}

Result<std::optional<AppState>> optional_settings_state(std::optional<std::string_view> settings_option) {
    // An absent option is a success holding an empty optional, so callers test the Result first
    // and the optional second.
    if (!settings_option) return std::optional<AppState>{};
    auto loaded = load_settings_state(std::filesystem::path(std::string(*settings_option)));
    if (!loaded) return loaded.failure();
    return std::optional<AppState>(std::move(*loaded));
}

}  // namespace velmora::cli
