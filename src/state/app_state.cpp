/*
 * Tells whether the user's choices differ from the copies last loaded or saved, and turns paths,
 * stored JSON values and library errors into text. has_unsaved_changes compares the same five
 * pairs of fields that note_saved copies, so a choice added to one must be added to the other.
 */
#include "state/app_state.h"

#include "state/config_overrides.h"

namespace velmora {

AppState default_app_state(const std::filesystem::path& working_directory) {
    AppState state;
    // A relative path is resolved against the process's current directory.
    state.scan_directory = std::filesystem::absolute(working_directory);
    return state;
}

bool has_unsaved_changes(const AppState& state) {
    return state.file_status != state.saved_file_status ||
           !same_choices(state.configurations, state.saved_configurations) ||
           state.header_form != state.saved_header_form || state.whole_build != state.saved_whole_build ||
           state.build_target != state.saved_build_target;
}

bool has_unsaved_header_edits(const AppState& state) { return state.is_header_mode && state.header_edited; }

void note_saved(AppState& state) {
    state.saved_file_status = state.file_status;
    state.saved_configurations = state.configurations;
    state.saved_header_form = state.header_form;
    state.saved_whole_build = state.whole_build;
    state.saved_build_target = state.build_target;
}

std::string native_path_text(const std::filesystem::path& path) {
    auto preferred = path;
    preferred.make_preferred();
    return preferred.string();
}

std::string stored_text(const Json& stored) {
    if (stored.is_string()) return stored.get<std::string>();
    // Invalid UTF-8 becomes U+FFFD here; the default handler would throw instead.
    return stored.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string json_error_text(const Json::exception& error) {
    std::string message = error.what();
    if (message.starts_with("[json.exception.")) {
        // Without a closing "] " the message stays whole; the 2 drops the bracket and its space.
        if (const auto end = message.find("] "); end != std::string::npos) message.erase(0, end + 2);
    }
    return message;
}

bool json_truthy(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null: return false;
    case Json::value_t::boolean: return value.get<bool>();
    case Json::value_t::number_integer: return value.get<std::int64_t>() != 0;
    case Json::value_t::number_unsigned: return value.get<std::uint64_t>() != 0;
    case Json::value_t::number_float: return value.get<double>() != 0.0;
    // Only emptiness counts, so the texts "0" and "false" are true.
    case Json::value_t::string: return !value.get_ref<const std::string&>().empty();
    case Json::value_t::array:
    case Json::value_t::object: return !value.empty();
    // Binary and discarded values end up here.
    default: return true;
    }
}

}  // namespace velmora
