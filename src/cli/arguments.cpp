#include "cli/arguments.h"

#include <algorithm>

namespace velmora::cli {

std::optional<ParsedArguments> parse_arguments(std::span<const std::string_view> arguments,
                                               std::initializer_list<std::string_view> value_options,
                                               std::initializer_list<std::string_view> flag_options) {
    ParsedArguments parsed;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (options_ended || argument == "-" || !argument.starts_with('-')) {
            parsed.operands.push_back(argument);
        } else if (argument == "--") {
            options_ended = true;
        } else if (std::find(flag_options.begin(), flag_options.end(), argument) != flag_options.end()) {
            if (!parsed.flags.insert(argument).second) return std::nullopt;
        } else {
            const bool known = std::find(value_options.begin(), value_options.end(), argument) != value_options.end();
            if (!known || i + 1 == arguments.size()) return std::nullopt;
            if (!parsed.options.emplace(argument, arguments[++i]).second) return std::nullopt;
        }
    }
    return parsed;
}

}  // namespace velmora::cli
