// velmora-syscfg on hostile inputs and on outputs it cannot write.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "cli_runner.h"
#include "common/file_reading.h"
#include "temp_dir.h"
#include "text_amplifier.h"

namespace velmora {
namespace {

using testing::run_program;
using testing::run_syscfg;
using testing::shell_quoted;

void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Inputs an attacker or an unlucky user can hand over, and the reason each
// is refused for.
struct HostileKind {
    const char* name;
    void (*make)(const std::filesystem::path& path);
    std::string reason;
};

const HostileKind hostile_kinds[] = {
    {"FIFO", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, "not a regular file"},
    {"link to /dev/zero", [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); },
     "not a regular file"},
    {"file over the size limit",
     [](const auto& path) {
         std::ofstream(path).close();
         std::filesystem::resize_file(path, max_input_file_size + 1);  // sparse: no disk space taken
     },
     "too large (" + std::to_string(max_input_file_size + 1) + " bytes"},
};

// One use of a hostile file: as the file a command reads, or as a syscfg.yml
// that a scan or a description lookup meets among good ones.
struct HostileUse {
    const char* name;
    std::vector<std::string> arguments;  // "INPUT" stands for the hostile file, "PROJECT" for the tree
    int status;
    std::string printed;  // what the output must hold; empty: the hostile file's reason
};

const HostileUse hostile_uses[] = {
    {"show", {"show", "INPUT"}, 1, ""},
    {"read-header", {"read-header", "INPUT"}, 1, ""},
    {"render-header", {"render-header", "INPUT"}, 1, ""},
    {"resave", {"resave", "INPUT"}, 1, ""},
    {"generate --settings", {"generate", "--settings", "INPUT", "--scan-dir", "PROJECT"}, 1, ""},
    {"scan: passed over", {"scan", "PROJECT"}, 0, "\"total\": 2"},
    {"resave: the lookup passes it over", {"resave", "good.h"}, 0, "#define MYNEWT_VAL_GOOD (1)"},
};

// Each run in a child with a time and a memory limit: a hang ends in SIGALRM,
// reading /dev/zero into memory in SIGABRT (std::bad_alloc), either a failure here.
TEST(CliHostileInput, EveryReaderFailsCleanlyWithoutHangingOrAborting) {
    for (const auto& kind : hostile_kinds) {
        for (const auto& use : hostile_uses) {
            SCOPED_TRACE(std::string(kind.name) + " in " + use.name);
            testing::TempDir dir;
            kind.make(dir / "input");
            write(dir / "project/good/syscfg.yml", "syscfg.defs:\n  GOOD: {value: 1}\n");
            std::filesystem::create_directories(dir / "project/bad");
            kind.make(dir / "project/bad/syscfg.yml");
            write(dir / "good.h", "#define MYNEWT_VAL_GOOD (1)\n");

            std::vector<std::string> arguments;
            for (const auto& argument : use.arguments)
                arguments.push_back(argument == "INPUT"     ? (dir / "input").string()
                                    : argument == "PROJECT" ? (dir / "project").string()
                                                            : argument);
            const auto run = run_program(VELMORA_SYSCFG_PROGRAM, arguments, dir.path(),
                                         {.seconds = 30, .address_space = std::uint64_t{512} << 20});
            ASSERT_TRUE(run.exited) << run.describe();
            EXPECT_EQ(run.status, use.status) << run.describe();
            const std::string& expected = use.printed.empty() ? kind.reason : use.printed;
            EXPECT_NE(run.output.find(expected), std::string::npos) << run.describe();
        }
    }
}

TEST(CliHostileInput, AliasesThatMultiplyTextEndWithinSecondsAndMegabytes) {
    testing::TempDir dir;
    for (int copy = 0; copy < 4; ++copy) {
        const std::string field = copy % 2 ? "description" : "value";
        const std::string package = "p" + std::to_string(copy) + "/syscfg.yml";
        write(dir / "amp" / package, testing::amplified_setting("AMP", field, 3));
        write(dir / "near" / package, testing::amplified_setting("NEAR_" + std::to_string(copy), field, 2));
    }
    struct Use {
        std::vector<std::string> arguments;
        int status;
        std::string printed;
    };
    const std::string too_much = "aliases expand the document's text past 4194304 bytes";
    const Use uses[] = {
        {{"show", "amp/p0/syscfg.yml"}, 1, too_much},
        {{"show", "amp/p1/syscfg.yml"}, 1, too_much},
        {{"show", "near/p0/syscfg.yml"}, 0, "\"name\": \"NEAR_0\""},
        {{"show", "near/p1/syscfg.yml"}, 0, "\"name\": \"NEAR_1\""},
        {{"find", "amp", "AMP"}, 0, "[]"},
        {{"find", ".", "NEAR"}, 0, "\"name\": \"NEAR_3\""},
        {{"find", ".", "zzz"}, 0, "[]"},
        {{"find", ".", "plain"}, 0, "\"file\": \"near/p3/syscfg.yml\""},
    };
    for (const Use& use : uses) {
        SCOPED_TRACE(use.arguments[0] + " " + use.arguments.back());
        const auto run = run_program(VELMORA_SYSCFG_PROGRAM, use.arguments, dir.path(),
                                     {.seconds = 10, .address_space = std::uint64_t{512} << 20});
        ASSERT_TRUE(run.exited) << run.describe().substr(0, 2000);
        EXPECT_EQ(run.status, use.status) << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find(use.printed), std::string::npos) << run.output.substr(0, 2000);
        // At most the 4 MB a file's aliases may add, as JSON.
        EXPECT_LT(run.output.size(), std::size_t{8} << 20);
    }
}

// Shapes whose cost grew with their size: a definition key of 20 MB, which
// the misspelling test once compared in full against each known key; a
// settings file of 64 MiB of '[', once parsed to its end before it was
// refused; a restriction chain of 60,000 terms, whose evaluation overflowed
// the stack; 60,000 repeats of a key below a key of 400 KB, each of which
// once copied the path above it (gigabytes); a 1000-byte pattern against a
// name of 8 MB, once compared at every place; 200,000 records of one file in
// the settings file, and 100,000 conditional blocks, each once compared with
// every earlier one.
TEST(CliHostileInput, CostlyShapesEndWithinSecondsAndMegabytes) {
    testing::TempDir dir;
    write(dir / "tree/p/syscfg.yml",
          "syscfg.defs:\n  HUGE:\n    ? " + std::string(20 << 20, 'k') + "\n    : 1\n    value: 1\n");
    write(dir / "deep.json", std::string(64 << 20, '['));
    std::string chain = "A";
    for (int term = 1; term < 60'000; ++term) chain += "||A";
    write(dir / "chain/a/syscfg.yml", "syscfg.defs:\n  A: {value: 0}\n  B: {value: 1, restrictions: ['" + chain +
                                          "']}\nsyscfg.restrictions: ['" + chain + "']\n");
    write(dir / "chain.json", R"({"file_status": {"a/syscfg.yml": "必须"},
                                  "configurations": {"a/syscfg.yml": {"B": {"required": true}}}})");
    std::string repeats = "? " + std::string(400'000, 'K') + "\n:\n";
    for (int repeat = 0; repeat < 60'000; ++repeat) repeats += "  x: 1\n";
    write(dir / "repeat/a/syscfg.yml", repeats + "syscfg.defs:\n  A: {value: 1}\n");
    write(dir / "find/a/syscfg.yml", "syscfg.defs:\n  ? " + std::string(8 << 20, 'a') + "\n  :\n    value: 1\n");
    std::string records = R"({"file_status": {"a/syscfg.yml": "必须"}, "configurations": {"a/syscfg.yml": {)";
    for (int record = 0; record < 200'000; ++record)
        records += (record ? ", " : "") + ("\"S" + std::to_string(record)) + R"(": {"value": "1"})";
    write(dir / "records.json", records + "}}}");
    std::string blocks = "syscfg.defs:\n  A: {value: 1}\n";
    for (int block = 0; block < 100'000; ++block)
        blocks += "syscfg.defs.C" + std::to_string(block) + ":\n  D" + std::to_string(block) + ": {value: 1}\n";
    write(dir / "blocks/a/syscfg.yml", blocks);
    write(dir / "blocks.h", "#define MYNEWT_VAL_A (1)\n");
    // Dependencies that lead nowhere are told apart by hash, not against every earlier one.
    std::string missing = "pkg.type: app\npkg.deps:\n";
    for (int dependency = 0; dependency < 25'000; ++dependency) missing += "  - x" + std::to_string(dependency) + "\n";
    write(dir / "missing/apps/a/pkg.yml", missing);
    struct Use {
        std::vector<std::string> arguments;
        int status;
        std::string printed;
        std::string directory = ".";
    };
    const Use uses[] = {
        {{"check", "tree"}, 0, "\"problems\": []"},
        {{"generate", "--settings", "deep.json", "--scan-dir", "tree"}, 1, "nests deeper than 256 levels"},
        {{"check", "chain", "--settings", "chain.json"}, 0, "\"setting\": \"B\""},
        {{"show", "repeat/a/syscfg.yml"}, 0, "\"name\": \"A\""},
        {{"check", "repeat"}, 0, "\"kind\": \"unlisted_duplicate_keys\""},
        {{"find", "find", std::string(999, 'a') + "b"}, 0, "[]"},
        {{"find", "find", std::string(1001, 'a')}, 2, "at most 1000 are searched for"},
        {{"find", "chain", "B", "--settings", "records.json"}, 0, "\"conflict\": false"},
        {{"find", "blocks", "D99999"}, 0, "\"condition\": \"C99999\""},
        {{"resave", "../blocks.h", "--form", "firmware"}, 0, "#define MYNEWT_VAL_A (1)", "blocks"},
        {{"mark-target", "missing", "--app", "apps/a", "--bsp", "apps/a", "--settings", "missing.json"}, 0,
         "\"name\": \"x24999\""},
    };
    for (const Use& use : uses) {
        SCOPED_TRACE(use.arguments[0] + " " + use.arguments[1]);
        const auto run = run_program(VELMORA_SYSCFG_PROGRAM, use.arguments, dir / use.directory,
                                     {.seconds = 10, .address_space = std::uint64_t{512} << 20});
        ASSERT_TRUE(run.exited) << run.describe().substr(0, 2000);
        EXPECT_EQ(run.status, use.status) << run.output.substr(0, 2000);
        EXPECT_NE(run.output.find(use.printed), std::string::npos) << run.output.substr(0, 2000);
        EXPECT_LT(run.output.size(), std::size_t{4} << 20);  // a problem quotes no key whole
    }
}

// effective prints a large build one setting at a time: its answer, as big as
// the build, is never held whole, so it keeps the memory the check keeps.
TEST(CliHostileInput, EffectiveOfALargeBuildKeepsTheCheckBudget) {
    testing::TempDir dir;
    std::string definitions = "syscfg.defs:\n", values = "syscfg.vals:\n";
    for (int setting = 0; setting < 150'000; ++setting) {
        definitions += "  S" + std::to_string(setting) + ": {value: " + std::to_string(setting) + "}\n";
        values += "  S" + std::to_string(setting) + ": " + std::to_string(setting + 1) + "\n";
    }
    write(dir / "big/a/syscfg.yml", definitions + values);
    write(dir / "big.json", R"({"file_status": {"a/syscfg.yml": "必须"}})");
    const auto run = run_program(VELMORA_SYSCFG_PROGRAM, {"effective", "big", "--settings", "big.json"}, dir.path(),
                                 {.seconds = 30, .address_space = std::uint64_t{512} << 20});
    ASSERT_TRUE(run.exited) << run.describe().substr(0, 2000);
    EXPECT_EQ(run.status, 0) << run.output.substr(0, 2000);
    EXPECT_NE(run.output.find("\"name\": \"S149999\",\n      \"value\": \"150000\""), std::string::npos);
    EXPECT_TRUE(run.output.ends_with("\n  ],\n  \"problems\": []\n}\n"));
}

TEST(CliOutput, AStandardOutputThatCannotBeWrittenIsStatusOne) {
    testing::TempDir dir;
    write(dir / "syscfg.yml", "syscfg.defs:\n  A: {value: 1}\n");
    write(dir / "syscfg.h", "#define MYNEWT_VAL_A (1)\n");
    write(dir / "entries.json", R"({"A": {"value": "1", "original_type": "int"}})");
    const std::string commands[] = {
        "show " + shell_quoted((dir / "syscfg.yml").string()),
        "scan " + shell_quoted(dir.path().string()),
        "read-header " + shell_quoted((dir / "syscfg.h").string()),
        "render-header " + shell_quoted((dir / "entries.json").string()),
    };
    for (const auto& command : commands) {
        const auto run = run_syscfg(command, "2>&1 >/dev/full");
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_NE(run.output.find("cannot write to standard output: No space left on device"), std::string::npos)
            << command << ": " << run.output;
    }
}

TEST(CliOutput, AnOutputFileThatCannotBeWrittenIsStatusOneAndNamed) {
    testing::TempDir dir;
    write(dir / "entries.json", R"({"A": {"value": "1", "original_type": "int"}})");
    std::filesystem::create_directory(dir / "include");
    ASSERT_EQ(::mkfifo((dir / "nobody_reads.h").c_str(), 0644), 0);
    for (const char* out : {"include", "nobody_reads.h"}) {
        const auto target = (dir / out).string();
        const auto run = run_syscfg(
            "render-header " + shell_quoted((dir / "entries.json").string()) + " -o " + shell_quoted(target), "2>&1");
        EXPECT_EQ(run.status, 1) << out;
        EXPECT_NE(run.output.find("cannot write '" + target + "'"), std::string::npos) << run.output;
    }
    struct stat info {};
    ASSERT_EQ(::lstat((dir / "nobody_reads.h").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A header that cannot grow past the file-size limit: a clean failure that
// names the file, not death by SIGXFSZ, and no temporary file left beside it.
TEST(CliOutput, AFileSizeLimitIsACleanFailureWithoutLeftovers) {
    testing::TempDir dir;
    std::string entries = "{";
    for (int i = 0; i < 500; ++i)
        entries +=
            (i ? ", " : "") + ("\"SETTING_" + std::to_string(i) + "\": {\"value\": \"1\", \"original_type\": \"int\"}");
    write(dir / "entries.json", entries + "}");
    const auto run = run_program(VELMORA_SYSCFG_PROGRAM, {"render-header", "entries.json", "-o", "out.h"}, dir.path(),
                                 {.seconds = 10, .file_size = 4096});
    ASSERT_TRUE(run.exited) << run.describe();
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("cannot write the header: cannot write 'out.h': File too large"), std::string::npos)
        << run.output;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"entries.json"});
}

// A file name with a line break cannot print a line of its own: the message
// stays one line, with the break escaped.
TEST(CliOutput, PathsInMessagesStayOnOneLine) {
    testing::TempDir dir;
    for (const std::string name : {"a\nwarning: forged", "a\rwarning: forged", "a\u2028warning: forged",
                                   "a\u0085warning: forged", "a\x1b[2Kwarning: forged"}) {
        const auto run = run_program(VELMORA_SYSCFG_PROGRAM, {"generate", "--settings", name, "--scan-dir", "."},
                                     dir.path(), {.seconds = 10});
        ASSERT_TRUE(run.exited) << run.describe();
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output.find("\nwarning"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("\u2028"), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_TRUE(run.output.starts_with("settings file 'a\\")) << run.output;
    }
}

}  // namespace
}  // namespace velmora
