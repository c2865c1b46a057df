#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace velmora::cli {

// A subcommand's arguments: the options that take a value, and the operands.
struct ParsedArguments {
    std::map<std::string_view, std::string_view> options;
    std::set<std::string_view> flags;
    std::vector<std::string_view> operands;

    bool flag(std::string_view name) const { return flags.contains(name); }

    std::optional<std::string_view> option(std::string_view name) const {
        const auto found = options.find(name);
        if (found == options.end()) return std::nullopt;
        return found->second;
    }
};

// Splits `arguments` by `value_options`, the option names that take the next
// argument as their value ("-o", "--settings"), and `flag_options`, which take
// none ("--wrap"). "--" ends the options. An unknown option (named with the
// nearest known one), an option without its value or one given twice is a
// failure that says so.
Result<ParsedArguments> parse_arguments(std::span<const std::string_view> arguments,
                                               std::initializer_list<std::string_view> value_options,
                                               std::initializer_list<std::string_view> flag_options = {});

}  // namespace velmora::cli
