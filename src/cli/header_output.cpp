/*
 * Holds what the commands that write a header share: reading the form option, naming the settings
 * left out, and sending the finished text to its destination.
 */
#include "cli/header_output.h"

#include <filesystem>
#include <iostream>
#include <string>

#include "cli/cli_commands.h"
#include "common/printable_text.h"
#include "common/text_file.h"

namespace velmora::cli {

Result<HeaderForm> header_form_option(const ParsedArguments& parsed, HeaderForm absent) {
    const auto option = parsed.option(form_option);
    if (!option) return absent;
    // An unknown name is a failure and does not fall back to `absent`, so a misspelt form cannot
    // quietly give a header of another form.
    if (const auto form = header_form_named(*option)) return *form;
    return Failure{"--form takes classic or firmware, not '" + std::string(*option) + "'"};
}

void warn_unwritable(const std::vector<UnwritableSetting>& unwritable) {
    for (const auto& setting : unwritable)
        std::cerr << "warning: " << printable_text(setting.shown_name)
                  << " is not written to the header: " << unwritable_reason_row(setting.reason).english << '\n';
}

int emit_header(std::string_view text_lf, std::optional<std::string_view> out) {
    // Only the file branch can return exit_failure; the status for standard output is exit_ok even
    // if the stream has failed by then.
    if (out) {
        const Status written = write_text_file(std::filesystem::path(std::string(*out)), text_lf);
        if (!written) {
            std::cerr << "cannot write the header: " << written.error() << '\n';
            return exit_failure;
        }
        return exit_ok;
    }
    // main() reports a failed write to standard output, for every subcommand.
    write_platform_text(std::cout, text_lf);
    return exit_ok;
}

}  // namespace velmora::cli
