/*
 * Turns the gaps recorded in a package graph into messages on standard error, kind by kind in a
 * fixed order. It only reads the graph and returns nothing, so no finding, not even the one worded
 * as an error, changes the exit status from here; a caller that wants that must look at the graph
 * itself.
 */
#include "cli/graph_warnings.h"

#include <iostream>
#include <string>
#include <vector>

#include "common/printable_text.h"

namespace velmora::cli {
namespace {

// Puts the separator before each text once the line holds something, so "a" and "b" give "a, b"
// and an empty list gives an empty text.
std::string joined(const std::vector<std::string>& texts) {
    std::string line;
    for (const std::string& text : texts) line += (line.empty() ? "" : ", ") + printable_text(text);
    return line;
}

}  // namespace

void print_graph_warnings(const PackageGraph& graph) {
    if (!graph.missing_parts.empty())
        std::cerr << "warning: the target's target.yml names no " << joined(graph.missing_parts)
                  << "; the build holds what the target names and what that depends on\n";
    for (const UnresolvedDependency& missing : graph.unresolved)
        std::cerr << "warning: " << printable_text(missing.package) << " depends on '" << printable_text(missing.name)
                  << "', which is no package of the tree\n";
    for (const PackageAlias& alias : graph.aliases)
        std::cerr << "warning: " << printable_text(alias.name) << " is " << printable_text(alias.package)
                  << " under another name; the build holds it once\n";
    // The line is left open after the first part, because its ending depends on whether a package
    // outside the build could provide the API.
    for (const UnprovidedApi& api : graph.unprovided_apis) {
        std::cerr << "warning: API '" << printable_text(api.api) << "' required by " << joined(api.required_by)
                  << " is provided by no package of the build";
        if (api.providers.empty())
            std::cerr << " nor of the tree\n";
        else
            std::cerr << "; packages of the tree that provide it: " << joined(api.providers) << '\n';
    }
    for (const PackageReadFailure& failure : graph.read_failures)
        std::cerr << "warning: reading package " << printable_text(failure.package) << " failed: " << failure.error
                  << '\n';
    if (!graph.settled)
        std::cerr << "error: the build's packages still changed after " << graph.rounds
                  << " rounds (coming and going: " << joined(graph.changing_packages) << "); the last set is used\n";
}

}  // namespace velmora::cli
