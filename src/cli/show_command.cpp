#include "cli/show_command.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "cli/cli_commands.h"
#include "editor/config_definitions.h"

namespace velmora::cli {
namespace {

using Json = nlohmann::ordered_json;

// What `show` was asked for; options that change the output belong here.
struct ShowOptions {
    std::filesystem::path file;
};

std::optional<ShowOptions> parse_show_arguments(std::span<const std::string_view> arguments) {
    std::optional<std::filesystem::path> file;
    bool options_ended = false;
    for (const std::string_view argument : arguments) {
        if (!options_ended && argument == "--") {
            options_ended = true;
            continue;
        }
        if (!options_ended && argument.size() > 1 && argument.starts_with('-')) return std::nullopt;  // no options yet
        if (file) return std::nullopt;
        file = std::filesystem::path(std::string(argument));
    }
    if (!file) return std::nullopt;
    return ShowOptions{*file};
}

// The description as printed: one line, not wrapped.
std::string shown_description(const YamlValue& entry, const ShowOptions&) { return description_text(entry); }

// Kinds that header generation tells apart by name; the rest are "other".
std::string_view shown_kind(const YamlValue& value) {
    const std::string_view name = kind_name(value);
    return name == "int" || name == "float" || name == "bool" || name == "str" ? name : "other";
}

Json reading_json(const DefinitionsReading& reading, const ShowOptions& options) {
    Json out = Json::object();
    Json settings = Json::array();
    std::size_t count = 0;
    if (const auto* definitions = std::get_if<ConfigDefinitions>(&reading)) {
        out["outcome"] = "definitions";
        count = definitions->size();
        for (const auto& entry : *definitions) {
            if (!is_definition(entry.value)) continue;
            const YamlValue fallback = default_value(entry.value);
            Json setting = Json::object();
            setting["name"] = entry.name;
            setting["description"] = shown_description(entry.value, options);
            setting["default"] = value_text(fallback);
            setting["kind"] = shown_kind(fallback);
            settings.push_back(std::move(setting));
        }
    } else if (std::holds_alternative<NoDefinitions>(reading)) {
        out["outcome"] = "no_definitions";
    } else if (std::holds_alternative<MalformedDefinitions>(reading)) {
        out["outcome"] = "malformed";
    } else {
        out["outcome"] = "failure";
    }
    out["count"] = count;
    out["settings"] = std::move(settings);
    if (const auto* failure = std::get_if<Failure>(&reading)) out["error"] = failure->description;
    return out;
}

}  // namespace

int run_show(std::span<const std::string_view> arguments) {
    const auto options = parse_show_arguments(arguments);
    if (!options) {
        std::cerr << "usage: " << show_usage << '\n';
        return exit_usage;
    }
    const DefinitionsReading reading = read_config_definitions(options->file);
    // Texts are valid UTF-8 once read; replacing stays safe for anything else.
    std::cout << reading_json(reading, *options).dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
    std::cout.flush();
    return std::holds_alternative<Failure>(reading) ? exit_failure : exit_ok;
}

}  // namespace velmora::cli
