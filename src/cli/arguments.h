#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace velmora::cli {

// A subcommand's arguments: the options that take a value, and the operands.
struct ParsedArguments {
    std::map<std::string_view, std::string_view> options;
    std::vector<std::string_view> operands;

    std::optional<std::string_view> option(std::string_view name) const {
        const auto found = options.find(name);
        if (found == options.end()) return std::nullopt;
        return found->second;
    }
};

// Splits `arguments` by `value_options`, the option names that take the next
// argument as their value ("-o", "--settings"). "--" ends the options. Nothing
// for an unknown option, an option without its value or one given twice.
std::optional<ParsedArguments> parse_arguments(std::span<const std::string_view> arguments,
                                               std::initializer_list<std::string_view> value_options);

}  // namespace velmora::cli
