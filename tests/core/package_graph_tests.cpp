// The packages of a build as its target names them: dependencies, conditional
// dependencies decided by the build's values, repositories, and names that
// must not lead out of the tree; the listing of targets, apps and boards; and
// how the build's files are marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "check/build_check.h"
#include "model/build_marks.h"
#include "model/package_graph.h"
#include "model/package_names.h"
#include "model/package_tree.h"
#include "temp_dir.h"

namespace velmora {
namespace {

const std::filesystem::path project = std::filesystem::path(VELMORA_FIXTURES) / "project";

// An ofstream does not create folders, so the parent comes first. The stream is a temporary that
// is closed at the end of its statement, so the text is written out before the next call reads the
// tree.
void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Takes the result by value so that the graph can be moved out of it. The check is EXPECT_TRUE
// because gtest's ASSERT macros return without a value and so cannot stand in a function that
// returns a graph.
PackageGraph graph_of(Result<PackageGraph> graph) {
    EXPECT_TRUE(graph.ok()) << graph.error();
    return std::move(*graph);
}

bool holds(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(PackageGraph, ATargetHoldsItsAppBoardCompilerAndEveryDependencyTheValuesTurnOn) {
    const PackageGraph graph = graph_of(target_package_graph(project, "targets/blinky-dev"));
    // The app's CONSOLE_IMPLEMENTATION brings the full console; its values turn
    // the shell on; the board's UART_1 brings the MCU's driver.
    EXPECT_EQ(graph.packages, (std::vector<std::string>{
                                  "apps/blinky",
                                  "hw/bsp/devboard",
                                  "repos/other-repo/compiler/armgcc",
                                  "repos/other-repo/hw/drivers/uart",
                                  "repos/other-repo/hw/mcu/chipx",
                                  "repos/other-repo/kernel/os",
                                  "repos/other-repo/sys/console",
                                  "repos/other-repo/sys/console/full",
                                  "repos/other-repo/sys/log",
                                  "repos/other-repo/sys/shell",
                                  "targets/blinky-dev",
                              }));
    // Ten files for eleven packages: repos/other-repo/compiler/armgcc is part of the build but
    // adds no syscfg.yml to this list.
    EXPECT_EQ(graph.syscfg_files, (std::vector<std::string>{
                                      "apps/blinky/syscfg.yml",
                                      "hw/bsp/devboard/syscfg.yml",
                                      "repos/other-repo/hw/drivers/uart/syscfg.yml",
                                      "repos/other-repo/hw/mcu/chipx/syscfg.yml",
                                      "repos/other-repo/kernel/os/syscfg.yml",
                                      "repos/other-repo/sys/console/syscfg.yml",
                                      "repos/other-repo/sys/console/full/syscfg.yml",
                                      "repos/other-repo/sys/log/syscfg.yml",
                                      "repos/other-repo/sys/shell/syscfg.yml",
                                      "targets/blinky-dev/syscfg.yml",
                                  }));
    // Packages, then values, then packages again: the shell needs a third round.
    EXPECT_TRUE(graph.settled);
    EXPECT_EQ(graph.rounds, 3u);
    EXPECT_EQ(graph.model.find("SHELL_ENABLED")->value(), "1");
    EXPECT_EQ(graph.model.find("LOG_LEVEL")->value(), "0");  // the target's value above the app's

    EXPECT_EQ(graph.unresolved, (std::vector<UnresolvedDependency>{{"apps/blinky", "@missing/pkg"}}));
    ASSERT_EQ(graph.unprovided_apis.size(), 1u);  // "console" is the full console's
    // An API that nothing in the build provides is reported together with a package that could
    // supply it. repos/other-repo/sys/log/fcb is only suggested: it is not in the package list
    // above.
    EXPECT_EQ(graph.unprovided_apis[0].api, "log_storage");
    EXPECT_EQ(graph.unprovided_apis[0].required_by, std::vector<std::string>{"apps/blinky"});
    EXPECT_EQ(graph.unprovided_apis[0].providers, std::vector<std::string>{"repos/other-repo/sys/log/fcb"});
    EXPECT_TRUE(graph.read_failures.empty());
}

TEST(PackageGraph, TheConsoleVariantFollowsTheValueWhoeverSetsIt) {
    // Typed values are keyed by the syscfg.yml file and then by the setting. This one sits at the
    // console's own file and still outranks the value from apps/blinky, which by itself gives the
    // full console, as in the first test.
    const Json typed_stub = Json::parse(R"({"repos/other-repo/sys/console/syscfg.yml":
        {"CONSOLE_IMPLEMENTATION": {"required": true, "value": "stub"}}})");
    struct Case {
        const char* label;
        Result<PackageGraph> graph;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::string console = "repos/other-repo/sys/console/";
    const std::string uart = "repos/other-repo/hw/drivers/uart";
    const std::string shell = "repos/other-repo/sys/shell";
    // The graphs are built while the table is initialised, and the table is not const because the
    // loop moves each graph out of its row. The last row takes targets/blinky-dev, which by its
    // own values holds the full console and the shell; with stub typed in, both must be gone.
    Case cases[] = {
        {"app sets minimal, board leaves UART_1 off",
         target_package_graph(project, "targets/sensor-tiny"),
         {console + "minimal", "hw/bsp/tinyboard", "repos/other-repo/compiler/armgcc"},
         {console + "full", console + "stub", uart, shell}},
        {"an app and a board without a target",
         app_package_graph(project, "apps/sensor", "hw/bsp/devboard"),
         {console + "minimal", uart},
         {console + "full", "targets/sensor-tiny"}},
        {"a typed value stands above the app's",
         target_package_graph(project, "targets/blinky-dev", {&typed_stub, 2}),
         {console + "stub"},
         {console + "full", shell}},
    };
    for (Case& one : cases) {
        const PackageGraph graph = graph_of(std::move(one.graph));
        for (const auto& folder : one.present)
            EXPECT_TRUE(holds(graph.packages, folder)) << one.label << ": " << folder;
        // Presence alone would also pass if two console variants joined side by side, so the
        // unwanted ones are checked by name.
        for (const auto& folder : one.absent)
            EXPECT_FALSE(holds(graph.packages, folder)) << one.label << ": " << folder;
    }
}

TEST(PackageGraph, NamesResolveInTheirRepositoryAndNeverLeadOutOfTheTree) {
    testing::TempDir dir;
    // The tree is a subfolder so that names leading out can meet a real package beside it: they
    // have to be refused although outside/pkg.yml exists, not because nothing is there.
    const auto tree = dir / "tree";
    write(dir / "outside/pkg.yml", "pkg.name: outside\n");
    write(tree / "libs/good/pkg.yml", "pkg.name: good\n");
    // libs/good exists both in the tree and in the repository, and libs/only just in the
    // repository, which makes the order of the search visible in the result.
    write(tree / "repos/other/libs/good/pkg.yml", "pkg.name: other good\n");
    write(tree / "repos/other/libs/only/pkg.yml", "pkg.name: only in other\n");
    std::filesystem::create_directory_symlink(dir / "outside", tree / "libs/out");
    std::filesystem::create_directory_symlink(tree / "libs/good", tree / "libs/alias");

    // Held in a named string because the table below keeps only the pointer from c_str(), which
    // must stay valid until the loop is done.
    const std::string absolute = (dir / "outside").string();
    struct Case {
        const char* naming;
        const char* name;
        const char* expected;  // nullptr: no package
    };
    // The steps in @other/../../../outside are counted to end at the real folder: from repos/other
    // they go up to repos, to the tree and to the folder that holds outside. Joining the parts
    // without a check would therefore find a package.
    const Case cases[] = {
        {"", "libs/good", "libs/good"},
        {"", "./libs//good/", "libs/good"},
        {"", "libs/alias", "libs/alias"},       // a link within the tree is a package of it
        {"", "@other/libs/good", "libs/good"},  // the tree itself first
        {"", "@other/libs/only", "repos/other/libs/only"},
        {"repos/other/libs/good", "libs/only", "repos/other/libs/only"},  // a bare name stays in its repository
        {"repos/other/libs/good", "libs/good", "repos/other/libs/good"},
        {"", "libs/missing", nullptr},
        {"", "@missing/pkg", nullptr},
        {"", "@other", nullptr},
        {"", "../outside", nullptr},
        {"", "libs/../../outside", nullptr},
        {"", absolute.c_str(), nullptr},
        {"", "libs/out", nullptr},  // a link leading out
        {"", "@../outside", nullptr},
        {"", "@other/../../../outside", nullptr},
        {"repos/other/libs/good", "../../../outside", nullptr},
        {"", "", nullptr},
        {"", ".", nullptr},
    };
    for (const Case& one : cases) {
        const auto resolved = resolve_package_name(tree, one.naming, one.name);
        // The cases are split because a std::string cannot be built from a null pointer. Wrapping
        // the expected name in an optional compares text rather than addresses.
        if (one.expected)
            EXPECT_EQ(resolved, std::optional<std::string>(one.expected)) << one.name;
        else
            EXPECT_EQ(resolved, std::nullopt) << one.name << " -> " << resolved.value_or("");
    }

    // In a build such names are warnings, and nothing outside is read: not
    // even a board's bsp.yml that is a link leading out.
    write(tree / "apps/a/pkg.yml",
          "pkg.type: app\npkg.deps: [../outside, libs/out, libs/good]\npkg.deps.'((': libs/never\n");
    write(tree / "hw/b/pkg.yml", "pkg.type: bsp\n");
    write(dir / "outside/bsp.yml", "bsp.compiler: libs/evil\n");
    // libs/evil is a package inside the tree, named only by the bsp.yml outside. Were the board's
    // link followed, it would turn up in the package list as the board's compiler; its absence
    // there shows that the link was not used.
    write(tree / "libs/evil/pkg.yml", "pkg.type: compiler\n");
    std::filesystem::create_symlink(dir / "outside/bsp.yml", tree / "hw/b/bsp.yml");
    const PackageGraph graph = graph_of(app_package_graph(tree, "apps/a", "hw/b"));
    EXPECT_EQ(graph.packages, (std::vector<std::string>{"apps/a", "hw/b", "libs/good"}));
    // libs/never has no folder either, yet it is not in this list: behind a condition that cannot
    // be read, a name does not count as a dependency that leads nowhere.
    EXPECT_EQ(graph.unresolved, (std::vector<UnresolvedDependency>{{"apps/a", "../outside"}, {"apps/a", "libs/out"}}));
    // A condition that cannot be read is said, and its dependencies never join.
    ASSERT_EQ(graph.read_failures.size(), 2u);
    EXPECT_EQ(graph.read_failures[0].package, "apps/a");
    EXPECT_NE(graph.read_failures[0].error.find("condition '((':"), std::string::npos) << graph.read_failures[0].error;
    EXPECT_EQ(graph.read_failures[1].package, "hw/b");
    EXPECT_NE(graph.read_failures[1].error.find("leads out"), std::string::npos) << graph.read_failures[1].error;
    EXPECT_FALSE(target_package_graph(tree, "../outside").ok());
}

// One package named as app and board is reached once; a dependency that
// leads nowhere is named once per package that names it, however often.
TEST(PackageGraph, APackageNamedTwiceIsReachedOnce) {
    testing::TempDir dir;
    write(dir / "apps/a/pkg.yml", "pkg.type: app\npkg.deps: [libs/missing, libs/x, libs/missing]\n");
    write(dir / "libs/x/pkg.yml", "pkg.deps: [libs/missing]\n");
    const PackageGraph graph = graph_of(app_package_graph(dir.path(), "apps/a", "apps/a"));
    EXPECT_EQ(graph.packages, (std::vector<std::string>{"apps/a", "libs/x"}));
    // libs/missing is named three times, twice by apps/a and once by libs/x, and gives two
    // entries, one for each package that names it.
    EXPECT_EQ(graph.unresolved,
              (std::vector<UnresolvedDependency>{{"apps/a", "libs/missing"}, {"libs/x", "libs/missing"}}));
}

// Links inside the tree name one package several times: the build holds its
// real folder once, under the first name that reached it, and names the
// others; its settings are then defined once, not twice.
TEST(PackageGraph, APackageReachedUnderSeveralNamesIsHeldOnce) {
    testing::TempDir dir;
    // The order of pkg.deps matters here: libs/real comes first and so becomes the name held, and
    // the three after it become the aliases, in the order written.
    write(dir / "apps/a/pkg.yml",
          "pkg.type: app\npkg.deps: [libs/real, libs/alias, \"repos/self/libs/real\", \"l/l/l/libs/real\"]\n");
    write(dir / "libs/real/pkg.yml", "pkg.name: real\n");
    write(dir / "libs/real/syscfg.yml", "syscfg.defs:\n    REAL_ONLY:\n        value: 1\n");
    write(dir / "hw/b/pkg.yml", "pkg.type: bsp\n");
    // A relative link target is resolved from the folder the link stands in: libs/alias leads to
    // libs/real, and repos/self and l both lead to the tree's root, so l/l/l/libs/real comes round
    // to libs/real.
    std::filesystem::create_directory_symlink("real", dir / "libs/alias");
    std::filesystem::create_directories(dir / "repos");
    std::filesystem::create_directory_symlink("..", dir / "repos/self");
    std::filesystem::create_directory_symlink(".", dir / "l");
    const PackageGraph graph = graph_of(app_package_graph(dir.path(), "apps/a", "hw/b"));
    EXPECT_EQ(graph.packages, (std::vector<std::string>{"apps/a", "hw/b", "libs/real"}));
    EXPECT_EQ(graph.syscfg_files, std::vector<std::string>{"libs/real/syscfg.yml"});
    EXPECT_EQ(graph.aliases, (std::vector<PackageAlias>{{"libs/real", "libs/alias"},
                                                        {"libs/real", "repos/self/libs/real"},
                                                        {"libs/real", "l/l/l/libs/real"}}));
    std::vector<DefinitionProblem> problems;
    check_build(graph.model, problems);
    // The message calls front() on the list; gtest evaluates it only when the expectation fails,
    // that is, when the list is not empty.
    EXPECT_TRUE(problems.empty()) << problem_kind_name(problems.front().kind) << " " << problems.front().setting;
}

TEST(PackageGraph, ABuildThatCannotBeMadeIsAFailure) {
    testing::TempDir dir;
    // The two folders fail at different steps: no-yml is a package without a target.yml, while
    // no-bsp has one that names an app and no board. apps/a does not exist either, but the message
    // has to speak of target.bsp.
    write(dir / "targets/no-yml/pkg.yml", "pkg.type: target\n");
    write(dir / "targets/no-bsp/pkg.yml", "pkg.type: target\n");
    write(dir / "targets/no-bsp/target.yml", "target.app: apps/a\n");
    struct Case {
        const char* label;
        Result<PackageGraph> graph;
        const char* said;
    };
    const Case cases[] = {
        {"no such folder", target_package_graph(dir.path(), "targets/none"), "no package of the tree"},
        {"no target.yml", target_package_graph(dir.path(), "targets/no-yml"), "no target.yml"},
        {"no board", target_package_graph(dir.path(), "targets/no-bsp"), "target.bsp"},
        {"no such app", app_package_graph(dir.path(), "apps/none", "hw/b"), "apps/none"},
        {"no tree", target_package_graph(dir / "missing", "t"), "missing"},
    };
    for (const Case& one : cases) {
        ASSERT_FALSE(one.graph.ok()) << one.label;
        EXPECT_NE(one.graph.error().find(one.said), std::string::npos) << one.label << ": " << one.graph.error();
    }
}

TEST(PackageGraph, PackagesThatNeverSettleStopAfterTheBound) {
    // The flip joins while FLIP is off, and turns it on: it leaves, FLIP is
    // off again, and so on.
    testing::TempDir dir;
    write(dir / "apps/a/pkg.yml", "pkg.type: app\npkg.deps: libs/base\npkg.deps.'!FLIP': libs/flip\n");
    // libs/base defines the setting and stays in the build throughout, so the condition has a
    // value to read even while libs/flip, which only overrides it, is out.
    write(dir / "libs/base/syscfg.yml", "syscfg.defs:\n    FLIP:\n        value: 0\n");
    write(dir / "libs/base/pkg.yml", "pkg.name: base\n");
    write(dir / "libs/flip/pkg.yml", "pkg.name: flip\n");
    write(dir / "libs/flip/syscfg.yml", "syscfg.vals:\n    FLIP: 1\n");
    write(dir / "hw/b/pkg.yml", "pkg.type: bsp\n");
    const PackageGraph graph = graph_of(app_package_graph(dir.path(), "apps/a", "hw/b"));
    // An unsettled build still comes back as a graph and not as an error; settled and the model's
    // problems carry the news, so a caller that looks only at ok() would miss it.
    EXPECT_FALSE(graph.settled);
    EXPECT_EQ(graph.rounds, build_max_rounds);
    // The set kept is the one the model was made of.
    EXPECT_EQ(graph.model.packages().size(), graph.syscfg_files.size());
    // It stops the build: the model's problem names the package that comes and goes.
    EXPECT_EQ(graph.changing_packages, std::vector<std::string>{"libs/flip"});
    ASSERT_FALSE(graph.model.problems().empty());
    const DefinitionProblem& problem = graph.model.problems().back();
    EXPECT_EQ(problem.kind, ProblemKind::unsettled_build);
    EXPECT_EQ(problem.suggestion, "libs/flip");
    // The text spells out 32 while the rounds above are compared with build_max_rounds, so a
    // change of the bound has to be checked against this line too.
    EXPECT_EQ(problem_detail_chinese(problem), "计算 32 轮后，软件包仍在变化: libs/flip");
}

TEST(PackageTree, ListsTargetsAppsAndBoards) {
    const auto choices = list_build_choices(project, 2);
    ASSERT_TRUE(choices.ok()) << choices.error();
    ASSERT_EQ(choices->targets.size(), 2u);
    EXPECT_EQ(choices->targets[0].name, "targets/blinky-dev");
    EXPECT_EQ(choices->targets[0].app, "apps/blinky");
    EXPECT_EQ(choices->targets[0].board, "hw/bsp/devboard");
    EXPECT_EQ(choices->targets[1].name, "targets/sensor-tiny");
    EXPECT_EQ(choices->apps, (std::vector<std::string>{"apps/blinky", "apps/sensor"}));
    EXPECT_EQ(choices->boards, (std::vector<std::string>{"hw/bsp/devboard", "hw/bsp/tinyboard"}));
    // A folder that is not there is a failure and not an empty listing, which would look like a
    // tree without targets.
    EXPECT_FALSE(list_build_choices(project / "missing").ok());
}

TEST(BuildMarks, TheBuildsFilesAreMarkedAndOtherMarksCleared) {
    // The marks are 必须 (required), 可选 (optional) and 未设置 (not set). Against the build's files c, d
    // and e: a is required but not in the build, so it is cleared; b keeps its optional mark; c is
    // already right; d is raised to required; and e, which had no entry, gets one.
    Json file_status = Json::parse(R"({"a/syscfg.yml": "必须", "b/syscfg.yml": "可选", "c/syscfg.yml": "必须",
                                       "d/syscfg.yml": "未设置"})");
    const auto changes = mark_build_files(file_status, {"c/syscfg.yml", "d/syscfg.yml", "e/syscfg.yml"});
    ASSERT_TRUE(changes.ok()) << changes.error();
    EXPECT_EQ(file_status.dump(), Json::parse(R"({"a/syscfg.yml": "未设置", "b/syscfg.yml": "可选",
        "c/syscfg.yml": "必须", "d/syscfg.yml": "必须", "e/syscfg.yml": "必须"})")
                                      .dump());
    // Only real changes are named: c was required before and is left out, and b is in neither
    // list, since its optional mark is not cleared.
    EXPECT_EQ(changes->newly_marked, (std::vector<std::string>{"d/syscfg.yml", "e/syscfg.yml"}));
    EXPECT_EQ(changes->cleared, std::vector<std::string>{"a/syscfg.yml"});

    // The map was changed in place, so a second call with the same files finds nothing left to do.
    const auto again = mark_build_files(file_status, {"c/syscfg.yml", "d/syscfg.yml", "e/syscfg.yml"});
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again->changed());

    // Marks are looked up by file name, which a JSON array cannot offer, so the call reports an
    // error.
    Json not_a_map = Json::array();
    EXPECT_FALSE(mark_build_files(not_a_map, {"a/syscfg.yml"}).ok());
}

}  // namespace
}  // namespace velmora
