/*
 * Holds the table that ties each subcommand's name to its usage line, body and help, and the
 * functions that search and print it. main() looks a name up with find_subcommand and calls the
 * row's body through its pointer; the help subcommand, whose body is here, goes through the same
 * lookup. Wrong arguments end in print_usage or usage_failure, which write to standard error and
 * return the status to exit with. The table is built once, on first use, with the help of find and
 * check assembled from constants and the problem kinds.
 */
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "cli/build_selection.h"
#include "cli/check_command.h"
#include "cli/cli_commands.h"
#include "cli/effective_command.h"
#include "cli/find_command.h"
#include "cli/generate_command.h"
#include "cli/header_output.h"
#include "cli/header_text_commands.h"
#include "cli/mark_target_command.h"
#include "cli/nearest_name.h"
#include "cli/resave_command.h"
#include "cli/scan_command.h"
#include "cli/show_command.h"
#include "definitions/problem.h"
#include "scan/setting_index.h"

namespace velmora::cli {
namespace {

// Used twice: as the help row's usage line and by run_help when its arguments are wrong, so both
// show the same text.
constexpr std::string_view help_usage = "velmora-syscfg help [SUBCOMMAND]";
// Shared by the rows of render-header, generate and resave, which all take -o; a change here
// changes the help of all three.
constexpr std::string_view out_option_text =
    "write the header to OUT (replaced whole, never left half written) instead of standard output";

// Declared ahead because the table below needs its address. The definition stands in the second
// unnamed namespace further down, which is the same namespace within one source file, so both name
// one function.
int run_help(std::span<const std::string_view> arguments);

// "unreadable (error: a file that cannot be read, with the reason), ... and
// default_outside (...)": the kinds of one scope from the table, errors first.
std::string kinds_help(ProblemScope scope) {
    // Pointers into problem_kind_table, so that reordering them below leaves the table itself as
    // it is.
    std::vector<const ProblemKindRow*> rows;
    for (const auto& row : problem_kind_table)
        if (row.scope == scope) rows.push_back(&row);
    // Stable, so that within the errors and within the rest the table's order is kept: warning A,
    // error B, warning C, error D becomes B, D, A, C. A plain partition could shuffle each group.
    std::stable_partition(rows.begin(), rows.end(), [](const ProblemKindRow* row) { return row->severity == Severity::error; });
    std::string text;
    for (std::size_t at = 0; at < rows.size(); ++at) {
        // The separator goes before each kind but the first, and the last one gets the word: one
        // kind gives "a", two give "a and b", three give "a, b and c". A scope without kinds gives
        // an empty text.
        if (at > 0) text += at + 1 == rows.size() ? " and " : ", ";
        // Starting from a std::string lets the following pieces be appended with +. The
        // conditional needs its parentheses, as + binds tighter than ?:. Only errors are labelled,
        // so a warning reads "name (meaning)" and an error "name (error: meaning)".
        text += std::string(rows[at]->json_name) + " (" + (rows[at]->severity == Severity::error ? "error: " : "") +
                std::string(rows[at]->meaning) + ")";
    }
    return text;
}

std::string_view find_description() {
    // A string built at run time, because the pattern limit is a number put into the text; the
    // help therefore follows find_pattern_max_bytes when that changes. Being static, it outlives
    // the call, which the returned view depends on.
    static const std::string text =
        "Scan DIR and print, as JSON, the settings whose name is PATTERN, then those whose name begins with it, "
        "then those whose name contains it, then those whose description contains it (ASCII letters in either "
        "case), as the program's finder lists them, conditional blocks (syscfg.defs.COND) included. Each hit has "
        "its name, file, default, description, matched (name or description), defined_in and defined_in_files "
        "(the files defining the name in any block, each once), condition (of a conditional definition), excerpt "
        "(of a description hit: the text around the match) and set_by (each place a syscfg.vals or "
        "syscfg.vals.COND block sets the value: file, value and any condition). A name defined in several files "
        "is no problem by itself: with --settings each hit also has conflict, true when two files of the build the "
        "settings file describes (the files it marks required) define the name in a block that applies, as the "
        "build would read both. A syscfg.yml that is a link leading out of DIR is never read, as with scan. A PATTERN "
        "longer than " +
        std::to_string(find_pattern_max_bytes) + " bytes is refused as a wrong argument.";
    return text;
}

std::string_view check_description() {
    // The kinds come from problem_kind_table, in two lists by scope, so a kind added there with
    // one of these scopes appears in this help without an edit here. The text is static for the
    // same reason as in find_description: the function returns only a view of it.
    static const std::string text =
        "Check the syscfg.yml files below DIR and print the problems as JSON, each with its kind, severity (error or "
        "warning), file and, where they apply, setting, detail, suggestion and line. Of the tree alone: " +
        kinds_help(ProblemScope::tree) +
        ". With --settings, also of the build of the files it marks required (with --target, or --app and --bsp, "
        "of that target's build instead), judged on the values the build gives (see effective): " +
        kinds_help(ProblemScope::build) +
        ". With a build only problems of the build's files decide the exit status, and a file outside the build "
        "that cannot be read is a warning. A syscfg.yml that is a link leading out of DIR is never read: it is "
        "unreadable, as a warning. A name defined in several files is no problem of the tree, nor is an "
        "empty syscfg.defs. A node with a local tag (an unquoted !NAME) is read as the firmware's build reads it, "
        "without its tag, and named as dropped_tag. An expression restriction applies only while its own setting "
        "is on (not 0, not empty); $notnull always applies.";
    return text;
}

}  // namespace

// Each subcommand is one row here: its help and its body, which lives in its
// own file. The help and the man page are made from these rows.
std::span<const Subcommand> subcommands() {
    // Built on the first call, in which find_description and check_description run as well.
    // Nothing called while the rows are built may call subcommands() itself, since entering the
    // initialisation of the same static again is undefined behaviour. run_help may use the table
    // because only its address is stored here; it runs after the table is complete. Row order is
    // the order of the usage list and of the names searched for a suggestion.
    static const Subcommand table[] = {
        {"show", show_usage, run_show,
         "Read one syscfg.yml and print its outcome (definitions, no_definitions, malformed or failure), the number "
         "of entries, and each setting's name, description, default and kind.",
         {{"--wrap", "break the descriptions into lines as the program's table shows them"}},
         {{exit_failure, "FILE cannot be read (also a FIFO, a device or a file over 64 MiB)"}}},
        {"scan", scan_usage, run_scan,
         "List the syscfg.yml files below DIR that define settings or set values (boards, apps and targets often "
         "only set the values of other packages' settings; a file that defines settings under a condition only is "
         "listed too), as the program's file list shows them: rel_path, shown_path (shortened), config_count (the "
         "entries of syscfg.defs) and value_count (the values of syscfg.vals and of every syscfg.vals.COND block). "
         "A syscfg.yml that is a link leading out of DIR is never read: a warning on standard error names it.",
         {},
         {{exit_failure, "the search failed"}}},
        {"find", find_usage, run_find,
         find_description(),
         {{"--settings FILE", "also tell, by the build this settings file describes, whether each name is a conflict"}},
         {{exit_failure, "the search failed or the settings file cannot be loaded"}}},
        {"check", check_usage, run_check,
         check_description(),
         {{"--settings FILE", "also judge the build this settings file describes"},
          target_option_help,
          app_option_help,
          {"--strict", "warnings fail the check too"}},
         {{exit_failure, "the search failed or the settings file cannot be loaded"},
          {exit_problems_found, "an error was found (with --strict, any problem)"}}},
        {"effective", effective_usage, run_effective,
         "Print, as JSON, every setting of the build of the files the settings file marks required (or of the "
         "target --target names, or the app and board --app and --bsp name), with the value the build gives it, "
         "and the problems check finds in the same build (printed and judged as check prints and judges them). "
         "Each setting has its name, value (as written: 0x20000000 stays 0x20000000), file (the syscfg.yml "
         "defining it, or \"build\" for the settings a target's build defines itself: APP_NAME, APP_<app>, "
         "ARCH_NAME, ARCH_<arch>, BSP_NAME, BSP_<board>, TARGET_NAME and TARGET_<target>), source (the syscfg.yml "
         "whose value wins: the defining one for a default, \"settings\" for the value typed for a marked setting, "
         "\"build\" for the build's own) and history: every value given, lowest priority first, each with its file "
         "(\"settings\" for the typed value), value and condition (of its block, as written; empty for an "
         "unconditional block), and refused: true for a value the build refuses (a package's value for a setting "
         "a package of higher priority defines). The build's own settings come first, then the others in the "
         "order the build's files define them. A settings file that mark-target or the window marked by a target "
         "gives its build that target's own settings too.",
         {{"--settings FILE",
           "the settings file whose file statuses and values describe the build; with a target, only its typed "
           "values count"},
          target_option_help,
          app_option_help,
          {"--strict", "warnings fail the command too"}},
         {{exit_failure, "the search failed or the settings file cannot be loaded"},
          {exit_problems_found, "an error was found (with --strict, any problem)"}}},
        {"mark-target", mark_target_usage, run_mark_target,
         "Mark the syscfg.yml files of a build required in the settings file FILE, as a target below DIR builds "
         "them: TARGET is the target's folder relative to DIR (with target.yml naming target.app and target.bsp), "
         "or --app and --bsp name an app and a board instead. The build holds the target, its app, its board, the "
         "compiler the board's bsp.yml names, and every package they depend on through pkg.deps and through each "
         "pkg.deps.COND whose condition holds for the build's values; the values and the packages are worked out "
         "together until neither changes. @REPO/path names a package of the tree itself, else repos/REPO/path; a "
         "bare path one of the naming package's repository; no name leads out of DIR. Every other file marked "
         "required is marked unset; only file statuses change, and FILE is created when it is not there. FILE is "
         "read and written under the lock the window takes too, so a save of the window meanwhile is kept. Prints "
         "packages (the build's folders), marked (the files marked required), cleared (the files whose mark was "
         "cleared), unresolved (each dependency that names no package: package and name) and unprovided_apis "
         "(each pkg.req_apis no package of the build provides: api, required_by and providers, the packages of "
         "the tree that could provide it); the last two are also warnings on standard error; and settled, false "
         "when the packages never stop changing (a package that joins turns off the condition that brought it): "
         "the last set is marked, an error names the packages that come and go, and the exit status is 5, as "
         "check and effective of the target report unsettled_build. FILE remembers the target "
         "as build_target, so that effective, generate and check of FILE, and the window, give the build the "
         "settings its target defines. A target whose target.yml names a board but no app (a unit-test target) is "
         "marked with a warning that says so.",
         {{"--settings FILE", "the settings file whose file statuses are changed (required)"},
          {"--app APP", "build from this app (a folder relative to DIR, or @REPO/path) instead of a target"},
          {"--bsp BSP", "with --app: the board to build for"}},
         {{exit_failure,
           "DIR or the target cannot be read, the target's target.yml names no board, or the settings file cannot "
           "be loaded or written"},
          {exit_problems_found, "the build's packages never settle"}}},
        {"read-header", read_header_usage, run_read_header,
         "Print the settings of a syscfg.h as a JSON object of name to value, in the order they first appear.",
         {},
         {{exit_failure, "FILE cannot be read or is not UTF-8"},
          {exit_no_settings, "the header holds no setting ({} is printed)"}}},
        {"render-header", render_header_usage, run_render_header,
         "Write the syscfg.h for a JSON object of setting name to {\"value\": TEXT, \"original_type\": KIND}; a KIND "
         "of int, float or bool is written in parentheses, any other in quotes; in the firmware form every value is "
         "written verbatim in parentheses.",
         {{"--form FORM", form_option_help}, {"-o OUT", out_option_text}},
         {{exit_failure, "FILE.json cannot be read or has another shape, or OUT cannot be written"}}},
        {"generate", generate_usage, run_generate,
         "Write the syscfg.h that the program's Generate command writes, from the file statuses and marked settings "
         "of a saved settings file. Files are looked for below the scan directory, the settings file's "
         "scan_directory unless --scan-dir is given; that scan_directory is used only when it is the settings "
         "file's own folder or lies below it, otherwise generate fails and asks for --scan-dir. A required file "
         "that cannot be read gives a warning and the others are still used; a stored path that leads out of the "
         "scan directory is never read. In CI: "
         "velmora-syscfg generate --scan-dir . -o include/syscfg.h",
         {{"--settings FILE", "the settings file (default: velmora_manager_config.json in the current directory)"},
          {"--scan-dir DIR", "look for the files below DIR"},
          {"--target TARGET",
           "write the whole build of this target (a folder relative to the scan directory) as mark-target finds "
           "its packages, with the settings its build defines itself; the settings file is read only when "
           "--settings names it, for its typed values, and the scan directory is --scan-dir, else that file's, "
           "else the current directory"},
          app_option_help,
          {"--form FORM",
           "classic or firmware, as for render-header; without it, the form the settings file names (classic when "
           "it names none)"},
          {"--effective",
           "write every setting of the build of the required files with the value the build gives it (its "
           "effective value, as effective prints it), not only the marked settings; typed values count only for "
           "marked settings; without it, the settings file's effective_header decides (false when "
           "it has none)"},
          {"-o OUT", out_option_text}},
         {{exit_failure,
           "the settings file cannot be loaded or has the wrong shape, its scan_directory lies outside its folder "
           "(without --scan-dir), or OUT cannot be written"},
          {exit_no_settings, "the required files hold no marked setting (with --effective, no setting)"},
          {exit_no_required_file, "no file is marked required"}}},
        {"resave", resave_usage, run_resave,
         "Do what loading a header and saving it unedited does: defaults are looked up in the syscfg.yml files "
         "below the current directory, then, for names not found there, below the scan directory given with "
         "--scan-dir, and each setting is written in parentheses or quotes by its default; one without a "
         "definition keeps the header's form. A value the header gave in parentheses keeps them. The header's "
         "choice macros (MYNEWT_VAL_X__c for a setting X it defines) are written after X, (1) for the one that "
         "names X's value; in the firmware form a setting without them gets its definition's only from the build "
         "of the files the settings file marks required.",
         {{"--settings FILE",
           "the settings file whose scan directory, header form and build (the files it marks required) the "
           "window would have; without it there is no build"},
          {"--scan-dir DIR",
           "look names the current directory does not define up below DIR, as the program looks below its scan "
           "directory"},
          {"--form FORM", form_option_help},
          {"-o OUT", out_option_text}},
         {{exit_failure,
           "HEADER or the settings file cannot be read, DIR is no directory, the lookup fails, or OUT cannot be "
           "written"},
          {exit_no_settings, "the header holds no setting (nothing is written)"}}},
        {"help", help_usage, run_help, "Print this help, or the help of one subcommand.", {}, {}},
    };
    // The span refers to the static array and copies nothing, so the rows, and pointers to them,
    // stay valid until the program ends.
    return table;
}

// Matches the whole name exactly, with case, and returns null when no row has it; callers must
// test for that before using the row. The pointer leads into the static table, so it may be kept
// and must not be deleted.
const Subcommand* find_subcommand(std::string_view name) {
    for (const auto& subcommand : subcommands())
        if (subcommand.name == name) return &subcommand;
    return nullptr;
}

// Lists the usage line of every row, for a command line that names no usable subcommand: none
// given, an unknown one, or an unknown option in its place. It goes to standard error, so a script
// reading standard output does not take it for an answer.
int print_usage() {
    std::cerr << "usage:\n";
    for (const auto& subcommand : subcommands()) std::cerr << "  " << subcommand.usage << '\n';
    std::cerr << "Run '" << program_name << " --help' for the whole help.\n";
    // Returned rather than passed to exit(), so that callers can write `return print_usage();` and
    // main() still gets to check standard output.
    return exit_usage;
}

// For wrong arguments to a known subcommand: prints that subcommand's usage line only, not the
// whole list as print_usage does. The result is the exit status, so a body can return the call
// directly.
int usage_failure(std::string_view usage, std::string_view problem) {
    // An empty problem means the usage line says enough, as when the number of operands is wrong;
    // no line with a bare program name is printed then.
    if (!problem.empty()) std::cerr << program_name << ": " << problem << '\n';
    std::cerr << "usage: " << usage << '\n';
    return exit_usage;
}

namespace {

// Collects the names in table order for unknown_name_message, which takes a span of names and not
// of rows. That order matters on a tie, where the earlier name is suggested. Since it is read from
// the table, a new row can be suggested at once.
std::vector<std::string_view> subcommand_names() {
    std::vector<std::string_view> names;
    for (const auto& subcommand : subcommands()) names.push_back(subcommand.name);
    return names;
}

// `help` alone prints what `--help` prints, and `help show` what `show --help` prints, as main()
// calls the same text functions for those. Help that was asked for goes to standard output with
// exit_ok; only a wrong request goes to standard error with exit_usage.
int run_help(std::span<const std::string_view> arguments) {
    if (arguments.empty()) {
        std::cout << full_help_text();
        return exit_ok;
    }
    // This must come before the lookup, which reads the first argument only: `help show scan`
    // would otherwise print the help of show and silently drop the rest.
    if (arguments.size() > 1) return usage_failure(help_usage);
    const Subcommand* subcommand = find_subcommand(arguments.front());
    // `help shwo` is answered with "unknown subcommand 'shwo' (did you mean 'show'?)" and the
    // usage line of help: the swapped letters count as one edit, and four letters allow one.
    if (!subcommand) return usage_failure(help_usage, unknown_subcommand_message(arguments.front()));
    std::cout << subcommand_help_text(*subcommand);
    return exit_ok;
}

}  // namespace

// Shared by main() and run_help, so a mistyped name gets the same wording from both. For 'generat'
// the nearest name is generate, one edit away where 8 / 3 = 2 are allowed; a name near no row,
// such as 'build', gets no suggestion.
std::string unknown_subcommand_message(std::string_view name) {
    // The temporary vector lives until the end of this full expression, long enough for the call,
    // and the message is a string of its own that keeps no view of the names.
    return unknown_name_message("subcommand", name, subcommand_names());
}

}  // namespace velmora::cli
