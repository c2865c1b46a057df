#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace velmora::cli {

// Exit statuses of velmora-syscfg.
inline constexpr int exit_ok = 0;
inline constexpr int exit_failure = 1;
inline constexpr int exit_usage = 2;
// A header without any setting was read, or generation found no marked setting.
inline constexpr int exit_no_settings = 3;
// Generation found no file marked required.
inline constexpr int exit_no_required_file = 4;

// One subcommand: its name, its usage line and its body, which gets the
// arguments after the subcommand's name and returns the exit status.
struct Subcommand {
    std::string_view name;
    std::string_view usage;
    std::function<int(std::span<const std::string_view>)> run;
};

// Every subcommand of velmora-syscfg, in the order the usage lists them.
std::span<const Subcommand> subcommands();

// Prints the usage of every subcommand to standard error; returns exit_usage.
int print_usage();

}  // namespace velmora::cli
