// velmora-syscfg --help, --version, help SUBCOMMAND, and the names it
// suggests for a mistyped option or subcommand.
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_commands.h"
#include "cli_runner.h"
#include "common/version.h"
#include "definitions/problem.h"

namespace velmora {
namespace {

using testing::ProgramRun;
using testing::run_syscfg;

// Starts the built program through run_syscfg and holds its exit status and text against what the
// cli functions return inside the test process, so the help texts are not repeated here. The tests
// of mistakes pass "2>&1 >/dev/null": standard error is first pointed at the pipe, then standard
// output is thrown away, and the reverse order would lose both. The last test passes the printed
// help through unwrapped before it searches it, because a line break may fall inside a phrase.
TEST(CliHelp, VersionAndHelpGoToStandardOutput) {
    for (const char* arguments : {"--version", "-V"}) {
        const ProgramRun run = run_syscfg(arguments);
        EXPECT_EQ(run.status, 0) << arguments;
        EXPECT_EQ(run.output, "velmora-syscfg " + std::string(version) + "\n") << arguments;
    }
    for (const char* arguments : {"--help", "-h", "help"}) {
        const ProgramRun run = run_syscfg(arguments);
        EXPECT_EQ(run.status, 0) << arguments;
        EXPECT_EQ(run.output, cli::full_help_text()) << arguments;
    }
}

TEST(CliHelp, EverySubcommandHasItsOwnHelpAndAPlaceInTheWholeHelp) {
    const std::string whole = cli::full_help_text();
    for (const auto& subcommand : cli::subcommands()) {
        const std::string name(subcommand.name);
        EXPECT_FALSE(subcommand.description.empty()) << name;
        EXPECT_NE(whole.find(std::string(subcommand.usage)), std::string::npos) << name;
        // Both ways of asking must print the same bytes. The list of subcommands comes from the
        // program's own table, so a new entry is tested without a change here.
        for (const std::string& arguments : {"help " + name, name + " --help"}) {
            const ProgramRun run = run_syscfg(arguments);
            EXPECT_EQ(run.status, 0) << arguments;
            EXPECT_EQ(run.output, cli::subcommand_help_text(subcommand)) << arguments;
            EXPECT_NE(run.output.find("Exit status:\n  0     done\n"), std::string::npos) << arguments;
        }
    }
}

// A documented option that the subcommand does not accept would not be
// suggested for its own misspelling.
TEST(CliHelp, EveryDocumentedOptionIsSuggestedForItsMisspelling) {
    for (const auto& subcommand : cli::subcommands()) {
        for (const auto& option : subcommand.options) {
            // The spelling may carry a value's name after a space, which is no part of the option
            // itself. Without a space find gives npos, and substr then keeps the whole spelling.
            const std::string spelling(option.spelling.substr(0, option.spelling.find(' ')));
            // Dropping the last letter turns "--wrap" into "--wra". A spelling of three characters
            // or fewer gets an "x" instead, so "-o" becomes "-ox" and not a lone "-".
            const std::string typo = spelling.size() > 3 ? spelling.substr(0, spelling.size() - 1) : spelling + "x";
            const ProgramRun run = run_syscfg(std::string(subcommand.name) + " " + typo + " a", "2>&1 >/dev/null");
            EXPECT_EQ(run.status, 2) << typo;
            EXPECT_NE(run.output.find("unknown option '" + typo + "' (did you mean '" + spelling + "'?)"),
                      std::string::npos)
                << run.output;
        }
    }
}

TEST(CliHelp, MistakesNameTheNearestKnownName) {
    struct Case {
        const char* arguments;
        const char* first_line;
    };
    // Names close to a known one get a suggestion, names close to none get the plain message, and
    // the last two cases are known options used wrongly. All of them end with status 2.
    const Case cases[] = {
        {"show --wrp a.yml", "velmora-syscfg: unknown option '--wrp' (did you mean '--wrap'?)"},
        {"generate --scna-dir d", "velmora-syscfg: unknown option '--scna-dir' (did you mean '--scan-dir'?)"},
        {"--verison", "velmora-syscfg: unknown option '--verison' (did you mean '--version'?)"},
        {"reed-header h", "velmora-syscfg: unknown subcommand 'reed-header' (did you mean 'read-header'?)"},
        {"help genrate", "velmora-syscfg: unknown subcommand 'genrate' (did you mean 'generate'?)"},
        {"show --zzzzzz a.yml", "velmora-syscfg: unknown option '--zzzzzz'"},
        {"frobnicate", "velmora-syscfg: unknown subcommand 'frobnicate'"},
        {"resave -o", "velmora-syscfg: option '-o' needs a value"},
        {"render-header -o a -o b x", "velmora-syscfg: option '-o' is given twice"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = run_syscfg(c.arguments, "2>&1 >/dev/null");
        EXPECT_EQ(run.status, 2) << c.arguments;
        // Only the first line is compared, so whatever follows the message does not matter here.
        // If there is no line break, find gives npos and the whole output is compared.
        EXPECT_EQ(run.output.substr(0, run.output.find('\n')), c.first_line) << c.arguments;
    }
}

// The help wraps its lines at spaces: one space for each run of white space
// reads it as the text it was made from.
std::string unwrapped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n';
        // A space is added only after something that is no space, so "a \n  b" becomes "a b".
        // White space at the start is dropped because out is still empty; a run at the end leaves
        // one space.
        if (!space || (!out.empty() && out.back() != ' ')) out += space ? ' ' : c;
    }
    return out;
}

TEST(CliHelp, TheCheckHelpAndTheManPageNameEveryProblemKind) {
    const cli::Subcommand* check = cli::find_subcommand("check");
    ASSERT_NE(check, nullptr);
    const std::string help = unwrapped(run_syscfg("help check").output);
    const std::string man = cli::man_page_text();
    for (const auto& row : problem_kind_table) {
        // Only rows of severity error have "error: " before their meaning; the others read as the
        // name with the bare meaning in brackets.
        const std::string said = std::string(row.json_name) + " (" +
                                 (row.severity == Severity::error ? "error: " : "") + std::string(row.meaning) + ")";
        EXPECT_NE(help.find(said), std::string::npos) << said;
        // The man page is searched as it stands, without unwrapped, so a phrase split over two of
        // its lines would fail here.
        EXPECT_NE(man.find(said), std::string::npos) << said;
    }
}

}  // namespace
}  // namespace velmora
