/*
 * Reads one syscfg.yml and prints what came of it as JSON. run_show parses the arguments, hands
 * the file to read_config_definitions and lets reading_json turn whichever alternative the reading
 * holds into one object. That object is printed for a failed read too, so a script gets an answer
 * in the same shape along with the exit status.
 */
#include "cli/show_command.h"

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <variant>

#include "cli/arguments.h"
#include "cli/cli_commands.h"
#include "cli/json_output.h"
#include "definitions/config_definitions.h"
#include "definitions/description_wrap.h"
#include "header/value_kind.h"

namespace velmora::cli {
namespace {

// What `show` was asked for.
struct ShowOptions {
    std::filesystem::path file;
    bool wrap = false;  // descriptions as the table shows them
};

// Nothing but a failure's text when the arguments are wrong: an empty text
// when only the operands are.
Result<ShowOptions> parse_show_arguments(std::span<const std::string_view> arguments) {
    const auto parsed = parse_arguments(arguments, {}, {"--wrap"});
    if (!parsed) return parsed.failure();
    // The empty text makes usage_failure print the usage line alone, with no problem line before
    // it.
    if (parsed->operands.size() != 1) return Failure{};
    return ShowOptions{std::filesystem::path(std::string(parsed->operands.front())), parsed->flag("--wrap")};
}

// The description as printed: one line, or wrapped as the table shows it.
std::string shown_description(const YamlValue& entry, const ShowOptions& options) {
    return options.wrap ? wrap_description_text(description_text(entry)) : description_text(entry);
}

Json reading_json(const DefinitionsReading& reading, const ShowOptions& options) {
    Json out = Json::object();
    Json settings = Json::array();
    std::size_t count = 0;
    if (const auto* definitions = std::get_if<ConfigDefinitions>(&reading)) {
        out["outcome"] = "definitions";
        // Counts every entry, including those the loop skips: three entries of which one is no
        // definition give a count of 3 and two settings.
        count = definitions->size();
        for (const auto& entry : *definitions) {
            if (!is_definition(entry.value)) continue;
            // Text and kind are both taken from this one default, so they cannot disagree.
            const YamlValue fallback = default_value(entry.value);
            Json setting = Json::object();
            setting["name"] = std::string(entry.name);
            setting["description"] = shown_description(entry.value, options);
            setting["default"] = value_text(fallback);
            setting["kind"] = value_kind_name(value_kind_of(fallback));
            settings.push_back(std::move(setting));
        }
    } else if (std::holds_alternative<NoDefinitions>(reading)) {
        out["outcome"] = "no_definitions";
    } else if (std::holds_alternative<MalformedDefinitions>(reading)) {
        out["outcome"] = "malformed";
    } else {
        // The alternative left over here is Failure; its description is added below as `error`.
        out["outcome"] = "failure";
    }
    // Written for every outcome: 0 and an empty list unless definitions were read.
    out["count"] = count;
    out["settings"] = std::move(settings);
    if (const auto* failure = std::get_if<Failure>(&reading)) out["error"] = failure->description;
    return out;
}

}  // namespace

int run_show(std::span<const std::string_view> arguments) {
    const auto options = parse_show_arguments(arguments);
    if (!options) return usage_failure(show_usage, options.error());
    const DefinitionsReading reading = read_config_definitions(options->file);
    print_json(reading_json(reading, *options));
    // Malformed or absent definitions are answers about the file, not failures of the command, so
    // they exit with exit_ok.
    return std::holds_alternative<Failure>(reading) ? exit_failure : exit_ok;
}

}  // namespace velmora::cli
