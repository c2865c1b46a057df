#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

inline constexpr std::string_view program_name = "velmora-syscfg";

// Exit statuses of velmora-syscfg.
inline constexpr int exit_ok = 0;
inline constexpr int exit_failure = 1;
inline constexpr int exit_usage = 2;
// A header without any setting was read, or generation found no marked setting.
inline constexpr int exit_no_settings = 3;
// Generation found no file marked required.
inline constexpr int exit_no_required_file = 4;
// `check` found problems.
inline constexpr int exit_problems_found = 5;

// One option of a subcommand as the help lists it: "-o OUT" and what it does.
struct OptionHelp {
    std::string_view spelling;
    std::string_view text;
};

// What one exit status means for one subcommand.
struct ExitHelp {
    int status;
    std::string_view meaning;
};

// One subcommand: its name, its usage line, its body (which gets the arguments
// after the subcommand's name and returns the exit status), and its help: what
// it does, its options, and the exit statuses it has besides 0 and 2.
struct Subcommand {
    std::string_view name;
    std::string_view usage;
    std::function<int(std::span<const std::string_view>)> run;
    std::string_view description = {};
    std::vector<OptionHelp> options = {};
    std::vector<ExitHelp> exit_statuses = {};
};

// Every subcommand of velmora-syscfg, in the order the help lists them.
std::span<const Subcommand> subcommands();

// The subcommand called `name`, or nothing.
const Subcommand* find_subcommand(std::string_view name);

// The whole help of velmora-syscfg; the man page is made from it.
std::string full_help_text();

// The help of one subcommand: its part of the whole help and the exit
// statuses every subcommand has.
std::string subcommand_help_text(const Subcommand& subcommand);

// "unknown subcommand 'sho' (did you mean 'show'?)".
std::string unknown_subcommand_message(std::string_view name);

// "velmora-syscfg v1.0.1".
std::string version_text();

// The man page, in man(7) markup, made from the same rows and texts as the help.
std::string man_page_text();

// Prints the usage lines of every subcommand to standard error; returns exit_usage.
int print_usage();

// Reports wrong arguments of a subcommand on standard error: the problem, when
// there is one to name, then its usage line. Returns exit_usage.
int usage_failure(std::string_view usage, std::string_view problem = {});

}  // namespace velmora::cli
