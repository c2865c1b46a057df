// Reads two syscfg.yml files cut from arbitrary bytes as whole-file blocks,
// then checks the tree they make alone and with the build of both marked
// required, and checks what the check promises: each problem names one of
// the files (or none, for the build as a whole), errors come before
// warnings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "check/definition_check.h"
#include "definitions/expression.h"
#include "definitions/syscfg_blocks.h"
#include "model/build_model.h"
#include "yaml/yaml_value.h"

#include "fuzz_support.h"

namespace {

using velmora::fuzz::check;
using velmora::fuzz::take_part;

const std::filesystem::path& tree() {
    static const velmora::fuzz::ScratchTree tree("tree");
    return tree.root();
}

// The blocks as the build and the finder walk them: every key's text, every
// condition's expression, every package restriction parsed.
void walk_blocks(std::string_view bytes) {
    const auto blocks = velmora::read_syscfg_blocks(bytes, velmora::tree_read_options);
    if (!blocks) return;
    for (const auto* group : {&blocks->definitions, &blocks->values})
        for (const auto& block : *group) {
            check(velmora::condition_expression(block.condition).size() <= block.condition.size());
            if (block.settings)
                for (const auto& entry : block.settings->entries()) (void)velmora::value_text(entry.key);
        }
    for (const auto& restriction : blocks->restrictions) (void)velmora::Expression::parse(restriction);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto& root = tree();
    const std::string_view first = take_part(bytes);
    const std::string_view second = take_part(bytes);
    walk_blocks(first);
    walk_blocks(second);
    std::ofstream(root / "a/syscfg.yml", std::ios::binary | std::ios::trunc) << first;
    std::ofstream(root / "b/syscfg.yml", std::ios::binary | std::ios::trunc) << second;

    const velmora::Json file_status = {{"a/syscfg.yml", "必须"}, {"b/syscfg.yml", "必须"}};
    const velmora::Json configurations = {{"a/syscfg.yml", {{"X", {{"required", true}, {"value", "1"}}}}}};
    // A target's build, whose own settings conditions and restrictions may read.
    const velmora::BuildIdentity identity{"targets/t", "apps/a", "hw/bsp/b-1", "cortex_m4"};
    const auto built = velmora::model_chosen_build(root, file_status, configurations, 1, identity);
    for (const bool with_build : {false, true}) {
        if (with_build && !built) break;
        const velmora::ChosenBuild* build = with_build ? &*built : nullptr;
        const auto problems = velmora::check_definitions(root, build);
        check(static_cast<bool>(problems));
        bool warnings_begun = false;
        for (const auto& problem : *problems) {
            check(problem.rel_path.empty() || problem.rel_path == "a/syscfg.yml" || problem.rel_path == "b/syscfg.yml");
            if (problem.severity == velmora::Severity::warning) warnings_begun = true;
            check(!(warnings_begun && problem.severity == velmora::Severity::error));
        }
    }
    return 0;
}
