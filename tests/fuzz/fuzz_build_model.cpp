// Models the build of two packages whose syscfg.yml and pkg.yml files are cut
// from arbitrary bytes, judges it, and checks what every job relies on: each
// setting is found by its name, its history holds its winner, and a refused
// value never wins.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "check/build_check.h"
#include "model/build_model.h"

#include "fuzz_support.h"

namespace {

using velmora::fuzz::check;
using velmora::fuzz::take_part;

const std::filesystem::path& tree() {
    static const velmora::fuzz::ScratchTree tree("build");
    return tree.root();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto& root = tree();
    std::ofstream(root / "a/syscfg.yml", std::ios::binary | std::ios::trunc) << take_part(bytes);
    std::ofstream(root / "a/pkg.yml", std::ios::binary | std::ios::trunc) << take_part(bytes);
    std::ofstream(root / "b/syscfg.yml", std::ios::binary | std::ios::trunc) << take_part(bytes);
    const velmora::Json file_status = {{"a/syscfg.yml", "必须"}, {"b/syscfg.yml", "必须"}};
    const velmora::Json configurations = {{"b/syscfg.yml", {{"X", {{"required", true}, {"value", "1"}}}}}};
    const auto built = velmora::model_chosen_build(root, file_status, configurations);
    if (!built) return 0;
    const velmora::BuildModel& model = built->model;
    for (const auto& setting : model.settings()) {
        check(model.find(setting.name) == &setting);
        check(setting.winner < setting.history.size());
        check(!setting.effective().refused);
        check(!model.defined_by(setting.name).empty());
    }
    check(model.rounds() <= velmora::build_max_rounds);
    std::vector<velmora::DefinitionProblem> problems;
    velmora::check_build(model, problems);
    return 0;
}
