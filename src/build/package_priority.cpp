#include "build/package_priority.h"

#include <system_error>

#include "common/file_reading.h"
#include "yaml/yaml_composer.h"

namespace velmora {
namespace {

constexpr std::string_view type_key = "pkg.type";

}  // namespace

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

PackageType package_type_of(std::string_view bytes) {
    PackageType package;
    try {
        const auto document = load_yaml_document(bytes, tree_read_options);
        if (!document) {
            package.failure = document.error();
            return package;
        }
        const YamlMapping* top = document->root.as_mapping();
        if (!top || document->root.kind() != YamlKind::mapping) return package;
        if (const YamlValue* type = top->find(type_key); type && type->kind() != YamlKind::null) {
            package.type = value_text(*type);
            package.priority = priority_of_type(package.type);
        }
    } catch (const std::exception& error) {
        package.failure = failure_of(error).description;
    }
    return package;
}

PackageType read_package_type(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return {};
    const auto bytes = read_file_bytes(path);
    if (!bytes) return PackageType{{}, PackagePriority::lib, bytes.error()};
    return package_type_of(*bytes);
}

}  // namespace velmora
