/*
 * Joins app and board only when the target's name is empty.
 */
#include "state/build_target.h"

namespace velmora {

std::string build_target_text(const BuildTarget& target) {
    if (!target.target.empty()) return target.target;
    return target.app + " + " + target.bsp;
}

}  // namespace velmora
