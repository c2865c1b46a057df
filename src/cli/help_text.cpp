// The help of velmora-syscfg and its man page, both made from the rows of
// subcommands(), so the two never say different things.
#include <algorithm>
#include <sstream>
#include <vector>

#include "cli/cli_commands.h"
#include "common/version.h"

namespace velmora::cli {
namespace {

// Stands beside the program's name in the man page's NAME section; the plain help does not print
// it.
constexpr std::string_view summary = "Velmora Manager's jobs for scripts and CI";
constexpr std::string_view description =
    "Do the jobs of Velmora Manager for scripts and CI, without a window: read syscfg.yml files, scan a tree for "
    "them, check it, mark a target's files, and read, render, generate and resave syscfg.h headers. JSON goes to "
    "standard output; messages and warnings go to standard error, one line each. A header goes to OUT when -o is "
    "given, else to standard output with exactly the bytes of the file.";

// The list is built on the first call and lives until the program ends, so the reference stays
// valid for callers.
const std::vector<OptionHelp>& program_options() {
    static const std::vector<OptionHelp> options = {
        {"-h, --help", "print this help and exit; after a subcommand's name, its help"},
        {"-V, --version", "print the version and exit"},
    };
    return options;
}

// Exit statuses every subcommand has.
const std::vector<ExitHelp>& common_exit_statuses() {
    // Shared by the whole help and by each subcommand's help; callers that add rows work on a
    // copy.
    static const std::vector<ExitHelp> statuses = {
        {exit_ok, "done"},
        {exit_usage, "wrong arguments: the problem and the usage are printed on standard error"},
    };
    return statuses;
}

// The rows come out as 0, 2, 1, 3, 4, 5, because the common ones are copied first; the writers
// sort them before printing.
std::vector<ExitHelp> all_exit_statuses() {
    std::vector<ExitHelp> statuses = common_exit_statuses();
    statuses.insert(statuses.end(),
                    {{exit_failure,
                      "a file could not be read or written, standard output could not be written (> /dev/full), or an "
                      "input has the wrong shape; each subcommand says when"},
                     {exit_no_settings, "no setting to read or write"},
                     {exit_no_required_file, "generate: no file is marked required"},
                     {exit_problems_found, "check, effective: an error was found (with --strict, any problem)"}});
    return statuses;
}

// Takes its own copy, so the caller's rows keep their order. The sort is stable: two rows with the
// same status stay in the order they were given.
std::vector<ExitHelp> sorted(std::vector<ExitHelp> statuses) {
    std::stable_sort(statuses.begin(), statuses.end(), [](const auto& a, const auto& b) { return a.status < b.status; });
    return statuses;
}

// The usage line without the program's name: "show [--wrap] FILE".
std::string_view usage_after_name(const Subcommand& subcommand) {
    // Cuts the program's name and the space after it, 15 characters, so "velmora-syscfg find DIR"
    // becomes "find DIR". Nothing checks the prefix: each usage line has to start with the name,
    // and substr throws on one shorter than the cut.
    return subcommand.usage.substr(program_name.size() + 1);
}

// The help's width, and where an option's text starts.
constexpr std::size_t line_width = 79;
// A label of up to 22 characters shares its line with the text; a longer one gets a line to
// itself.
constexpr std::size_t text_column = 24;

// `text` broken at spaces into lines of at most line_width, each indented by
// `indent`; the first line continues `first` when that leaves room.
void write_wrapped(std::ostream& out, std::string_view text, std::size_t indent, std::string_view first = {}) {
    std::string line(first);
    // Keeps at least two spaces between label and text: with an indent of 24, a label of 22
    // characters is padded to 24, while one of 23 is written alone and the text starts on the next
    // line. With an indent of 0 and no label nothing is written here.
    if (line.size() + 1 >= indent) {
        if (!line.empty()) out << line << '\n';
        line.assign(indent, ' ');
    } else {
        line.resize(indent, ' ');
    }
    // The line's length cannot tell whether it holds a word, since the indent or label is already
    // in it.
    bool line_has_word = false;
    while (!text.empty()) {
        const auto space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        // The last word has no space after it, so the rest is dropped whole, which ends the loop.
        text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
        // The 1 is the space before the word: a line of 70 takes a word of 8 to reach exactly 79,
        // while one of 9 wraps. A line without a word never breaks, so a word longer than the
        // width overflows on its own line instead of being split.
        if (line_has_word && line.size() + 1 + word.size() > line_width) {
            out << line << '\n';
            line.assign(indent, ' ');
            line_has_word = false;
        }
        if (line_has_word) line += ' ';
        line += word;
        line_has_word = true;
    }
    // Runs for an empty text too, so a label without a text is still printed.
    out << line << '\n';
}

void write_exit_statuses(std::ostream& out, const std::vector<ExitHelp>& statuses) {
    // A label such as "  3" is short enough to stay on the line of its meaning, which starts after
    // 8 columns.
    for (const auto& exit : sorted(statuses)) write_wrapped(out, exit.meaning, 8, "  " + std::to_string(exit.status));
}

// Text for man(7): backslashes and minus signs escaped, no line starting with
// a control character.
std::string roff(std::string_view text) {
    // Only the start of the text is guarded, so the text must be a single line. The \& prints
    // nothing but keeps a leading dot or quote from being read as a request.
    std::string escaped = text.starts_with('.') || text.starts_with('\'') ? "\\&" : "";
    for (const char c : text) {
        // Working character by character keeps the added backslashes from being escaped again:
        // "-o" becomes "\-o".
        if (c == '\\')
            escaped += "\\e";
        else if (c == '-')
            escaped += "\\-";
        else
            escaped += c;
    }
    return escaped;
}

void write_man_exit_statuses(std::ostream& out, const std::vector<ExitHelp>& statuses) {
    // .TP takes the next line as the tag and what follows as its indented text, so the status and
    // its meaning need separate lines.
    for (const auto& exit : sorted(statuses)) out << ".TP\n.B " << exit.status << '\n' << roff(exit.meaning) << '\n';
}

}  // namespace

std::string full_help_text() {
    std::ostringstream out;
    // Both leads are 7 characters wide, so the usage lines align; after the first subcommand each
    // line is an alternative.
    std::string_view lead = "Usage: ";
    for (const auto& subcommand : subcommands()) {
        out << lead << subcommand.usage << '\n';
        lead = "  or:  ";
    }
    out << lead << program_name << " --help | --version\n";
    write_wrapped(out, description, 0);
    out << "\nSubcommands:\n";
    for (const auto& subcommand : subcommands()) {
        out << "  " << usage_after_name(subcommand) << '\n';
        write_wrapped(out, subcommand.description, 6);
        for (const auto& option : subcommand.options)
            write_wrapped(out, option.text, text_column, "      " + std::string(option.spelling));
        for (const auto& exit : subcommand.exit_statuses)
            write_wrapped(out, exit.meaning, text_column, "      exit status " + std::to_string(exit.status));
    }
    out << "\nOptions:\n";
    for (const auto& option : program_options())
        write_wrapped(out, option.text, text_column, "  " + std::string(option.spelling));
    out << "\nExit status:\n";
    write_exit_statuses(out, all_exit_statuses());
    return out.str();
}

std::string subcommand_help_text(const Subcommand& subcommand) {
    std::ostringstream out;
    out << "Usage: " << subcommand.usage << '\n';
    write_wrapped(out, subcommand.description, 0);
    if (!subcommand.options.empty()) {
        out << "\nOptions:\n";
        for (const auto& option : subcommand.options)
            write_wrapped(out, option.text, text_column, "  " + std::string(option.spelling));
    }
    out << "\nExit status:\n";
    // A copy, so the shared list does not grow with each call. Status 1 shows up here only if the
    // subcommand lists it itself.
    std::vector<ExitHelp> statuses = common_exit_statuses();
    statuses.insert(statuses.end(), subcommand.exit_statuses.begin(), subcommand.exit_statuses.end());
    write_exit_statuses(out, statuses);
    return out.str();
}

std::string version_text() { return std::string(program_name) + " " + std::string(version); }

std::string man_page_text() {
    std::ostringstream out;
    // The literal name is escaped by hand, while texts from elsewhere go through roff. The empty
    // field is the date, so the page does not vary with the day it is made.
    out << ".TH VELMORA\\-SYSCFG 1 \"\" \"" << roff(version_text()) << "\" \"User Commands\"\n";
    out << ".SH NAME\n" << roff(program_name) << " \\- " << roff(summary) << '\n';
    // Filling is off between .nf and .fi, which keeps each usage on a line of its own.
    out << ".SH SYNOPSIS\n.nf\n";
    for (const auto& subcommand : subcommands()) out << roff(subcommand.usage) << '\n';
    out << roff(program_name) << " \\-\\-help | \\-\\-version\n.fi\n";
    out << ".SH DESCRIPTION\n" << roff(description) << '\n';
    out << ".SH SUBCOMMANDS\n";
    for (const auto& subcommand : subcommands()) {
        out << ".TP\n.B " << roff(usage_after_name(subcommand)) << '\n' << roff(subcommand.description) << '\n';
        // Skips the nested block when there is nothing to put in it; otherwise .RS sets the
        // options and statuses in below the subcommand, and the matching .RE has to end that
        // indent before the next one.
        if (subcommand.options.empty() && subcommand.exit_statuses.empty()) continue;
        out << ".RS\n";
        for (const auto& option : subcommand.options)
            out << ".TP\n.B " << roff(option.spelling) << '\n' << roff(option.text) << '\n';
        for (const auto& exit : subcommand.exit_statuses)
            out << ".TP\n.B exit status " << exit.status << '\n' << roff(exit.meaning) << '\n';
        out << ".RE\n";
    }
    out << ".SH OPTIONS\n";
    for (const auto& option : program_options())
        out << ".TP\n.B " << roff(option.spelling) << '\n' << roff(option.text) << '\n';
    out << ".SH EXIT STATUS\n";
    write_man_exit_statuses(out, all_exit_statuses());
    out << ".SH SEE ALSO\n.BR velmora\\-manager (1)\n";
    return out.str();
}

}  // namespace velmora::cli
