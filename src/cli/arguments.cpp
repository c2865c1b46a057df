/*
 * Sorts a subcommand's arguments into flags, options with values and operands in one pass from
 * left to right, stopping at the first mistake. The results are views into the caller's text,
 * which must outlive them.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cli/nearest_name.h"

namespace velmora::cli {
namespace {

Failure given_twice(std::string_view option) { return Failure{"option '" + std::string(option) + "' is given twice"}; }

}  // namespace

Result<ParsedArguments> parse_arguments(std::span<const std::string_view> arguments,
                                               std::initializer_list<std::string_view> value_options,
                                               std::initializer_list<std::string_view> flag_options) {
    ParsedArguments parsed;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A lone "-" is an operand, and after "--" so is everything, even a second "--".
        if (options_ended || argument == "-" || !argument.starts_with('-')) {
            parsed.operands.push_back(argument);
        } else if (argument == "--") {
            options_ended = true;
        } else if (std::find(flag_options.begin(), flag_options.end(), argument) != flag_options.end()) {
            if (!parsed.flags.insert(argument).second) return given_twice(argument);
        } else {
            const bool known = std::find(value_options.begin(), value_options.end(), argument) != value_options.end();
            if (!known) {
                // Flags join the value options here, so the nearest name can be of either kind.
                std::vector<std::string_view> names(value_options);
                names.insert(names.end(), flag_options);
                return Failure{unknown_name_message("option", argument, names)};
            }
            if (i + 1 == arguments.size()) return Failure{"option '" + std::string(argument) + "' needs a value"};
            // The next argument is taken whatever it looks like: "--settings --strict" makes
            // "--strict" the value, not a flag.
            if (!parsed.options.emplace(argument, arguments[++i]).second) return given_twice(argument);
        }
    }
    return parsed;
}

}  // namespace velmora::cli
