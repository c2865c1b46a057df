#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// What a build made from a target (or an app and a board) knows of itself.
// Folders are relative to the scan directory; a part the build lacks is empty
// (a unit-test target names no app). A build of marked files has none.
struct BuildIdentity {
    std::string target;
    std::string app;
    std::string bsp;
    std::string arch;  // the board's bsp.yml "bsp.arch"

    friend bool operator==(const BuildIdentity&, const BuildIdentity&) = default;
};

// A setting the firmware's build defines itself, and its value as the
// header writes it.
struct BuildDefinedSetting {
    std::string name;
    std::string value;
    bool flag = false;  // an integer 1 (APP_my_app); the others are C strings (APP_NAME)
};

// The settings the firmware's build defines for `identity`, in the order its
// header writes them: APP_NAME ("my_app") and APP_my_app (1), then ARCH_,
// BSP_ and TARGET_ alike, each for the parts the build has. The name is the
// last part of the folder (the arch as written); in a macro's name a
// character that cannot stand in a C name becomes '_'.
std::vector<BuildDefinedSetting> build_defined_settings(const BuildIdentity& identity);

// `text` with every character that cannot stand in a C name made '_'
// ("nucleo-h753zi" gives "nucleo_h753zi").
std::string c_name_of(std::string_view text);

}  // namespace velmora
