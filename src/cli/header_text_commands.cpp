/*
 * Converts between headers and JSON without scanning a tree or building a model. One command
 * parses a header into a JSON object of names and values; the other checks a JSON object member by
 * member, turns it into header entries and renders them. The two shapes differ: reading gives
 * plain texts, while rendering wants an object with a value and a kind for each name, so the
 * output of the first is no input for the second.
 */
#include "cli/header_text_commands.h"

#include <filesystem>
#include <iostream>
#include <string>

#include "cli/arguments.h"
#include "cli/cli_commands.h"
#include "cli/header_output.h"
#include "cli/json_output.h"
#include "common/file_reading.h"
#include "header/header_file.h"
#include "header/header_text.h"

namespace velmora::cli {
namespace {

std::filesystem::path path_of(std::string_view argument) { return std::filesystem::path(std::string(argument)); }

// The failure texts lack a subject, because the caller puts the setting's name in front: setting
// "A" has no "value".
Result<std::string> text_member(const Json& setting, const char* member) {
    const auto found = setting.find(member);
    if (found == setting.end()) return Failure{std::string("has no \"") + member + "\""};
    if (!found->is_string()) return Failure{std::string("\"") + member + "\" is not a text"};
    return found->get<std::string>();
}

// Stops at the first setting of the wrong shape, so the entries are returned complete or not at
// all.
Result<HeaderEntries> entries_from_json(const Json& document) {
    if (!document.is_object()) return Failure{"the top level is not an object"};
    HeaderEntries entries;
    for (const auto& [name, setting] : document.items()) {
        if (!setting.is_object()) return Failure{"setting \"" + name + "\" is not an object"};
        auto value = text_member(setting, "value");
        if (!value) return Failure{"setting \"" + name + "\" " + value.error()};
        auto kind = text_member(setting, "original_type");
        if (!kind) return Failure{"setting \"" + name + "\" " + kind.error()};
        // Any text gets through as a kind; what an unknown one becomes is up to value_kind_named.
        entries.insert_or_assign(name, HeaderEntry{std::move(*value), value_kind_named(*kind)});
    }
    return entries;
}

Result<HeaderEntries> read_entries_file(const std::filesystem::path& path) {
    auto bytes = read_file_bytes(path);
    if (!bytes) return bytes.failure();
    Json document;
    // The JSON exceptions derive from std::exception, so their handler has to come first to give
    // its own text; the second takes whatever else the parsing throws, such as a failed
    // allocation.
    try {
        document = Json::parse(*bytes);
    } catch (const Json::exception& error) {
        return Failure{json_error_text(error)};
    } catch (const std::exception& error) {
        return failure_of(error);
    }
    return entries_from_json(document);
}

}  // namespace

int run_read_header(std::span<const std::string_view> arguments) {
    const auto parsed = parse_arguments(arguments, {});
    if (!parsed) return usage_failure(read_header_usage, parsed.error());
    if (parsed->operands.size() != 1) return usage_failure(read_header_usage);
    const auto text = read_header_text(path_of(parsed->operands[0]));
    if (!text) {
        std::cerr << "cannot read the header: " << text.error() << '\n';
        return exit_failure;
    }
    Json settings = Json::object();
    // Assigning by name means that a later value for the same name would replace the earlier one
    // under a single key.
    for (const auto& setting : parse_header_content(*text)) settings[setting.name] = setting.value;
    print_json(settings);
    // An empty header still prints {}, so the output is valid JSON even with this status.
    return settings.empty() ? exit_no_settings : exit_ok;
}

int run_render_header(std::span<const std::string_view> arguments) {
    const auto parsed = parse_arguments(arguments, {form_option, "-o"});
    if (!parsed) return usage_failure(render_header_usage, parsed.error());
    if (parsed->operands.size() != 1) return usage_failure(render_header_usage);
    const auto form = header_form_option(*parsed);
    if (!form) return usage_failure(render_header_usage, form.error());
    auto entries = read_entries_file(path_of(parsed->operands[0]));
    if (!entries) {
        std::cerr << "cannot read the settings to render: " << entries.error() << '\n';
        return exit_failure;
    }
    // Has to run before the rendering: it takes the settings that this form cannot hold out of the
    // entries, and the next line renders what is left.
    warn_unwritable(take_unwritable_settings(*entries, *form));
    return emit_header(generate_header_content(*entries, *form), parsed->option("-o"));
}

}  // namespace velmora::cli
