#include "state/settings_file.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "common/file_reading.h"
#include "common/utf8.h"
#include "state/settings_update.h"

namespace velmora {
namespace {

Status take_object_member(const Json& document, const char* name, Json& target) {
    const auto member = document.find(name);
    if (member == document.end()) {
        target = Json::object();
        return success();
    }
    if (!member->is_object()) return Failure{std::string("\"") + name + "\" is not an object"};
    target = *member;
    return success();
}

// Whether the arrays and objects of a JSON text nest deeper than `limit`,
// brackets inside strings not counted. Stops at the first level past it, so
// a file of nothing but brackets costs no more than a shallow one.
bool nests_deeper_than(std::string_view json, std::size_t limit) {
    std::size_t depth = 0;
    bool in_string = false;
    for (std::size_t at = 0; at < json.size(); ++at) {
        const char c = json[at];
        if (in_string) {
            if (c == '\\')
                ++at;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

}  // namespace

Result<Json> read_settings_document(const std::filesystem::path& path) {
    auto bytes = read_file_bytes(path);
    if (!bytes) return bytes.failure();
    return parse_settings_document(*bytes);
}

Result<Json> parse_settings_document(std::string_view bytes) {
    // The JSON parser would skip a byte-order mark silently; the file format has none.
    if (starts_with_byte_order_mark(bytes))
        return Failure{"the file begins with a UTF-8 byte-order mark"};
    if (const auto offset = find_invalid_utf8(bytes))
        return Failure{"the file is " + invalid_utf8_description(*offset)};
    // Writing a document back recurses once per level: refuse absurd nesting
    // before parsing. The parser's own per-level callback would do, but with
    // one the parser looks through an object's members for a discarded one
    // at the end of each member that is an object, which is quadratic in a
    // file's records.
    constexpr std::size_t depth_limit = 256;
    if (nests_deeper_than(bytes, depth_limit))
        return Failure{"the file nests deeper than " + std::to_string(depth_limit) + " levels"};
    Json document;
    try {
        document = Json::parse(bytes);
    } catch (const Json::exception& error) {
        return Failure{json_error_text(error)};
    } catch (const std::exception& error) {
        return failure_of(error);
    }
    if (!document.is_object()) return Failure{"the top level of the file is not an object"};
    return document;
}

Status take_settings(const Json& document, AppState& state) {
    if (auto taken = take_object_member(document, "file_status", state.file_status); !taken) return taken;
    if (auto taken = take_object_member(document, "configurations", state.configurations); !taken) return taken;
    if (const auto directory = document.find("scan_directory");
        directory != document.end() && json_truthy(*directory)) {
        if (!directory->is_string()) return Failure{"\"scan_directory\" is not a text"};
        state.scan_directory = std::filesystem::path(directory->get<std::string>());
    }
    if (auto taken = take_object_member(document, "column_widths", state.column_widths); !taken) return taken;
    // Written after the others; a file from before it was written means classic.
    if (const auto form = document.find("header_form"); form != document.end()) {
        const auto named = form->is_string() ? header_form_named(form->get_ref<const std::string&>()) : std::nullopt;
        if (!named) return Failure{"\"header_form\" is neither \"classic\" nor \"firmware\""};
        state.header_form = *named;
    }
    // Written after "header_form"; absent means off.
    if (const auto effective = document.find("effective_header"); effective != document.end()) {
        if (!effective->is_boolean()) return Failure{"\"effective_header\" is neither true nor false"};
        state.whole_build = effective->get<bool>();
    }
    // Written after "effective_header" while the marks are a target's; absent means none.
    if (const auto target = document.find(build_target_member); target != document.end()) {
        auto taken = build_target_of(*target);
        if (!taken) return taken.failure();
        state.build_target = std::move(*taken);
    }
    return success();
}

Json build_target_json(const BuildTarget& target) {
    if (!target.target.empty()) return target.target;
    Json parts = Json::object();
    parts["app"] = target.app;
    parts["bsp"] = target.bsp;
    return parts;
}

Result<std::optional<BuildTarget>> build_target_of(const Json& member) {
    const Failure wrong{"\"build_target\" is neither a target's folder nor an object of \"app\" and \"bsp\""};
    if (member.is_null()) return std::optional<BuildTarget>{};
    const auto text_of = [](const Json& value) -> std::optional<std::string> {
        if (!value.is_string() || value.get_ref<const std::string&>().empty()) return std::nullopt;
        return value.get<std::string>();
    };
    if (member.is_string()) {
        if (auto target = text_of(member)) return std::optional<BuildTarget>(BuildTarget{std::move(*target), {}, {}});
        return wrong;
    }
    if (!member.is_object()) return wrong;
    const auto app = member.find("app");
    const auto bsp = member.find("bsp");
    if (app == member.end() || bsp == member.end()) return wrong;
    auto app_text = text_of(*app);
    auto bsp_text = text_of(*bsp);
    if (!app_text || !bsp_text) return wrong;
    return std::optional<BuildTarget>(BuildTarget{{}, std::move(*app_text), std::move(*bsp_text)});
}

bool settings_hide_left_panel(const Json& document) {
    const auto visible = document.find("left_panel_visible");
    return visible != document.end() && !json_truthy(*visible);
}

Json settings_document(const AppState& state) {
    Json document = Json::object();
    document["file_status"] = state.file_status;
    document["configurations"] = state.configurations;
    document["scan_directory"] = native_path_text(state.scan_directory);
    document["left_panel_visible"] = state.left_panel_visible;
    document["column_widths"] = state.column_widths;
    document["header_form"] = header_form_name(state.header_form);
    document["effective_header"] = state.whole_build;
    if (state.build_target) document[std::string(build_target_member)] = build_target_json(*state.build_target);
    return document;
}

Result<std::string> settings_text(const Json& document) {
    try {
        return document.dump(2, ' ', /*ensure_ascii=*/false, Json::error_handler_t::strict);
    } catch (const Json::exception& error) {
        return Failure{json_error_text(error)};
    } catch (const std::exception& error) {
        return failure_of(error);
    }
}

Status write_settings_document(const std::filesystem::path& path, const Json& document) {
    const auto written = replace_settings_file(path, document, std::nullopt);
    if (!written) return written.failure();
    return success();
}

}  // namespace velmora
