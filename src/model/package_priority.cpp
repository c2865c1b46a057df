#include "model/package_priority.h"

namespace velmora {

PackagePriority priority_of_type(std::string_view type) {
    if (type == "bsp") return PackagePriority::bsp;
    if (type == "unittest") return PackagePriority::unittest;
    if (type == "app") return PackagePriority::app;
    if (type == "target") return PackagePriority::target;
    return PackagePriority::lib;
}

std::string_view priority_name(PackagePriority priority) {
    switch (priority) {
        case PackagePriority::lib: return "lib";
        case PackagePriority::bsp: return "bsp";
        case PackagePriority::unittest: return "unittest";
        case PackagePriority::app: return "app";
        case PackagePriority::target: return "target";
    }
    return "lib";
}

}  // namespace velmora
