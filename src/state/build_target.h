#pragma once

#include <string>

namespace velmora {

// What a build was marked by: a target, or an app and a board, as the user
// named them (folders relative to the scan directory, or "@REPO/path").
struct BuildTarget {
    std::string target;  // empty for an app and a board
    std::string app;
    std::string bsp;

    friend bool operator==(const BuildTarget&, const BuildTarget&) = default;
};

// How messages and the window name it: "targets/x", or "apps/a + hw/bsp/b".
std::string build_target_text(const BuildTarget& target);

}  // namespace velmora
