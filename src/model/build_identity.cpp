#include "model/build_identity.h"

namespace velmora {
namespace {

bool is_c_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The last part of a folder written with either separator.
std::string_view last_part(std::string_view folder) {
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.remove_suffix(1);
    const auto slash = folder.find_last_of("/\\");
    return slash == std::string_view::npos ? folder : folder.substr(slash + 1);
}

// A C string literal of `text`: a quote or backslash in a folder's name
// must not end the literal early.
std::string c_string(std::string_view text) {
    std::string literal = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') literal += '\\';
        literal += c;
    }
    return literal + "\"";
}

}  // namespace

std::string c_name_of(std::string_view text) {
    std::string name(text);
    for (char& c : name)
        if (!is_c_name_char(c)) c = '_';
    return name;
}

std::vector<BuildDefinedSetting> build_defined_settings(const BuildIdentity& identity) {
    std::vector<BuildDefinedSetting> settings;
    const auto add = [&](std::string_view prefix, std::string_view name) {
        if (name.empty()) return;
        settings.push_back({std::string(prefix) + "_NAME", c_string(name), false});
        settings.push_back({std::string(prefix) + "_" + c_name_of(name), "1", true});
    };
    add("APP", last_part(identity.app));
    add("ARCH", identity.arch);
    add("BSP", last_part(identity.bsp));
    add("TARGET", last_part(identity.target));
    return settings;
}

}  // namespace velmora
