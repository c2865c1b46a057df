#pragma once

#include "model/package_graph.h"

namespace velmora::cli {

// Names on standard error what a build's graph lacks: the parts its
// target.yml leaves out, dependencies that name no package, other names of
// one package, APIs nothing
// provides, packages that could not be read, and packages that never settled.
void print_graph_warnings(const PackageGraph& graph);

}  // namespace velmora::cli
