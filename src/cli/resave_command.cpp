#include "cli/resave_command.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "cli/arguments.h"
#include "cli/cli_commands.h"
#include "cli/header_output.h"
#include "scan/description_lookup.h"
#include "header/header_file.h"
#include "header/header_rows.h"
#include "header/header_text.h"

namespace velmora::cli {

int run_resave(std::span<const std::string_view> arguments) {
    const auto parsed = parse_arguments(arguments, {form_option, "-o"});
    if (!parsed) return usage_failure(resave_usage, parsed.error());
    if (parsed->operands.size() != 1) return usage_failure(resave_usage);
    const auto form = header_form_option(*parsed);
    if (!form) return usage_failure(resave_usage, form.error());
    const auto text = read_header_text(std::filesystem::path(std::string(parsed->operands[0])));
    if (!text) {
        std::cerr << "cannot read the header: " << text.error() << '\n';
        return exit_failure;
    }
    const HeaderSettings header = parse_header_content(*text);
    if (header.empty()) {
        std::cerr << "no valid settings found in the header\n";
        return exit_no_settings;
    }
    std::error_code error;
    const auto working_directory = std::filesystem::current_path(error);
    if (error) {
        std::cerr << "cannot tell the working directory: " << error.message() << '\n';
        return exit_failure;
    }
    const auto descriptions = find_config_descriptions(working_directory);
    if (!descriptions) {
        std::cerr << "description lookup failed: " << descriptions.error() << '\n';
        return exit_failure;
    }
    ConfigDescriptions shown;  // with the rules of their definitions, for the choice macros
    add_found_descriptions(shown, header, *descriptions, working_directory);
    const auto rows = header_rows(header, shown);
    HeaderEntries entries = header_entries_from_rows(rows, *form);
    warn_unwritable(take_unwritable_settings(entries));
    return emit_header(generate_header_content(entries, *form), parsed->option("-o"));
}

}  // namespace velmora::cli
