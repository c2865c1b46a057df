// Build step: prints velmora-syscfg's man page, made from its help rows.
#include <iostream>

#include "cli/cli_commands.h"

int main() {
    std::cout << velmora::cli::man_page_text();
    return std::cout.flush() ? 0 : 1;
}
