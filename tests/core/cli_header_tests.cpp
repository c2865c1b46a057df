// velmora-syscfg read-header, render-header, generate and resave; the
// generated header compiled by the system's C compiler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "cli_runner.h"
#include "header/header_text.h"
#include "state/app_state.h"
#include "temp_dir.h"

namespace velmora {
namespace {

using testing::quoted;
using testing::read;
using testing::run_syscfg;
using testing::shell_quoted;

void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Runs the test's body in `directory`, as the program is run from there.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& directory) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(directory);
    }
    ~WorkingDirectory() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

// A project of two packages, and a settings file that marks both required.
// "net" comes later in the file statuses and so wins the shared setting.
class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        write(project / "pkg/app/syscfg.yml",
              "syscfg.defs:\n"
              "  COUNT: {description: how many, value: 0x10}\n"
              "  NAME: {description: the name, value: node}\n"
              "  FLAG: {value: yes}\n"
              "  RATE: {value: 1.5}\n"
              "  SHARED: {value: 1}\n"
              "  QUOTED: {value: '\"q\"'}\n");
        write(project / "pkg/net/syscfg.yml", "syscfg.defs:\n  SHARED: {value: text}\n  MTU: {value: 23}\n");
        write(project / "pkg/broken/syscfg.yml", "syscfg.defs: [A]\n");
        settings = R"({
  "file_status": {"pkg/app/syscfg.yml": "必须", "pkg/broken/syscfg.yml": "必须", "pkg/net/syscfg.yml": "必须"},
  "configurations": {
    "pkg/app/syscfg.yml": {"COUNT": {"required": true, "value": "5"}, "NAME": {"required": true},
                           "FLAG": {"required": true}, "RATE": {"required": true},
                           "SHARED": {"required": true}, "QUOTED": {"required": true}},
    "pkg/net/syscfg.yml": {"SHARED": {"required": true, "value": "net"}, "MTU": {"required": true, "value": "23"}}
  },
  "scan_directory": )" +
                   Json(project.path().string()).dump() + "\n}";
        write(work / "velmora_manager_config.json", settings);
    }

    const HeaderEntries expected_entries = {
        {"COUNT", {"5", ValueKind::integer}},      {"FLAG", {"True", ValueKind::boolean}}, {"MTU", {"23", ValueKind::integer}},     {"NAME", {"node", ValueKind::text}},
        {"QUOTED", {"\"q\"", ValueKind::text}}, {"RATE", {"1.5", ValueKind::floating}}, {"SHARED", {"net", ValueKind::text}},
    };

    testing::TempDir project;
    // The settings file lies in the tree's own folder, as a committed one does.
    testing::TempDir& work = project;
    std::string settings;
};

TEST_F(ProjectTest, GenerateWritesTheSameBytesToAFileAndToStandardOutput) {
    WorkingDirectory in(work.path());
    const std::string expected = generate_header_content(expected_entries);

    const auto to_stdout = run_syscfg("generate", "2>" + quoted(work / "stderr.txt"));
    EXPECT_EQ(to_stdout.status, 0);
    EXPECT_EQ(to_stdout.output, expected);
    const std::string warnings = read(work / "stderr.txt");
    EXPECT_TRUE(warnings.starts_with("warning: reading file pkg/broken/syscfg.yml failed: ")) << warnings;
    // And once, how many settings the firmware would read otherwise in this form.
    EXPECT_NE(warnings.find("\nnote: 3 of the settings would mean something else to the firmware in this form; "
                            "--form firmware writes them as the firmware expects\n"),
              std::string::npos)
        << warnings;
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 2) << warnings;

    const auto to_file = run_syscfg("generate -o " + quoted(work / "out/syscfg.h"));
    EXPECT_EQ(to_file.status, 1);  // no such directory: the write fails
    std::filesystem::create_directory(work / "out");
    const auto written = run_syscfg("generate -o " + quoted(work / "out/syscfg.h"));
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.output, "");
    EXPECT_EQ(read(work / "out/syscfg.h"), expected);
}

TEST_F(ProjectTest, GenerateTakesTheSettingsFileAndScanDirectoryGiven) {
    testing::TempDir elsewhere;
    WorkingDirectory in(elsewhere.path());
    EXPECT_EQ(run_syscfg("generate").status, 1);  // no settings file here

    const std::string settings_option = "--settings " + quoted(work / "velmora_manager_config.json");
    EXPECT_EQ(run_syscfg("generate " + settings_option).output, generate_header_content(expected_entries));

    // Another scan directory: only what is found there counts.
    write(elsewhere / "pkg/net/syscfg.yml", "syscfg.defs:\n  MTU: {value: 40}\n");
    const auto moved = run_syscfg("generate " + settings_option + " --scan-dir " + quoted(elsewhere.path()));
    EXPECT_EQ(moved.status, 0);
    EXPECT_EQ(moved.output, generate_header_content({{"MTU", {"23", ValueKind::integer}}}));
    const auto empty = run_syscfg("generate " + settings_option + " --scan-dir " + quoted(elsewhere / "none"));
    EXPECT_EQ(empty.status, 3);
    EXPECT_EQ(empty.output, "");
}

// A committed settings file must not send generation to read anywhere: its
// scan_directory counts only at or below the settings file's own folder.
TEST_F(ProjectTest, GenerateUsesTheStoredScanDirectoryOnlyWithinTheSettingsFilesFolder) {
    testing::TempDir elsewhere;
    std::filesystem::create_directory_symlink(project.path(), elsewhere / "link");
    std::filesystem::create_directories(elsewhere / "below");
    struct Case {
        std::string scan_directory;
        bool used;
    };
    const Case cases[] = {
        {project.path().string(), false},        // another folder altogether, as /etc would be
        {(elsewhere / "link").string(), false},  // a link within that leads out
        {(elsewhere / "below/../..").string(), false},
        {elsewhere.path().string(), true},
        {(elsewhere / "below").string(), true},
        {(elsewhere / "not-yet").string(), true},
        {".", true},  // the working directory, here the settings file's folder
    };
    WorkingDirectory in(elsewhere.path());
    for (const Case& c : cases) {
        std::string moved = settings;
        moved.replace(moved.find("\"scan_directory\": "), std::string::npos,
                      "\"scan_directory\": " + Json(c.scan_directory).dump() + "\n}");
        write(elsewhere / "velmora_manager_config.json", moved);
        const auto run = run_syscfg("generate", "2>&1");
        if (c.used) {
            EXPECT_EQ(run.status, 3) << c.scan_directory;  // read there, where nothing is marked
        } else {
            EXPECT_EQ(run.status, 1) << c.scan_directory;
            EXPECT_EQ(run.output,
                      "the settings file's scan_directory '" + c.scan_directory +
                          "' lies outside the settings file's folder; name the directory to read with --scan-dir\n");
        }
    }
    // Named on the command line, the same directory is read.
    write(elsewhere / "velmora_manager_config.json", settings);
    const auto named = run_syscfg("generate --scan-dir " + quoted(project.path()));
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.output, generate_header_content(expected_entries));
}

// A default or a key with a line break would write a directive of its own;
// generation leaves the setting out and warns, naming it on one line.
TEST(CliGenerate, NamesAndValuesWithLineBreaksAreLeftOutWithAWarning) {
    testing::TempDir dir;
    WorkingDirectory in(dir.path());
    write(dir / "a/syscfg.yml",
          "syscfg.defs:\n"
          "  GOOD: {value: 1}\n"
          "  INJECTED: {value: \"a\\n#error injected\"}\n"
          "  \"Z\\n#include \\\"/etc/hostname\\\"\": {value: 1}\n");
    write(dir / "velmora_manager_config.json",
          R"({"file_status": {"a/syscfg.yml": "必须"}, "configurations": {"a/syscfg.yml": {"GOOD": {"required": true},
             "INJECTED": {"required": true}, "Z\n#include \"/etc/hostname\"": {"required": true}}}})");
    for (const char* form : {"classic", "firmware"}) {
        const auto run = run_syscfg(std::string("generate --form ") + form, "2>" + quoted(dir / "stderr.txt"));
        EXPECT_EQ(run.status, 0) << form;
        EXPECT_EQ(run.output, generate_header_content({{"GOOD", {"1", ValueKind::integer}}}, *header_form_named(form))) << form;
        EXPECT_EQ(read(dir / "stderr.txt"),
                  "warning: INJECTED is not written to the header: its value holds a line break\n"
                  "warning: Z\\n#include \"/etc/hostname\" is not written to the header: its name is not made of "
                  "letters, digits and underscores\n")
            << form;
    }
    // Nothing left to write is the outcome of a generation that found nothing.
    write(
        dir / "velmora_manager_config.json",
        R"({"file_status": {"a/syscfg.yml": "必须"}, "configurations": {"a/syscfg.yml": {"INJECTED": {"required": true}}}})");
    EXPECT_EQ(run_syscfg("generate").status, 3);
    // render-header leaves them out the same way.
    write(dir / "entries.json",
          R"({"A": {"value": "x\n#error", "original_type": "str"}, "B": {"value": "1", "original_type": "int"}})");
    const auto rendered =
        run_syscfg("render-header " + quoted(dir / "entries.json"), "2>" + quoted(dir / "stderr.txt"));
    EXPECT_EQ(rendered.output, generate_header_content({{"B", {"1", ValueKind::integer}}}));
    EXPECT_EQ(read(dir / "stderr.txt"), "warning: A is not written to the header: its value holds a line break\n");
}

// A value on one line that would reach the lines around it (join #endif to
// its define, hide the settings after it) is left out by generate and resave
// alike, with a warning, in the form that would be harmed.
TEST(CliGenerate, ValuesThatReachTheLinesAroundThemAreLeftOutWithAWarning) {
    testing::TempDir dir;
    WorkingDirectory in(dir.path());
    write(dir / "a/syscfg.yml",
          "syscfg.defs:\n"
          "  JOINS: {value: '\"abc\\'}\n"
          "  HIDES: {value: 'a /* b'}\n"
          "  Z_AFTER: {value: 2}\n");
    write(dir / "velmora_manager_config.json",
          R"({"file_status": {"a/syscfg.yml": "必须"}, "configurations": {"a/syscfg.yml": {"JOINS": {"required": true},
             "HIDES": {"required": true}, "Z_AFTER": {"required": true}}}})");
    const std::string joins = "warning: JOINS is not written to the header: its value ends in a backslash, which joins "
                              "the next line to it\n";
    const std::string hides = "warning: HIDES is not written to the header: its value opens a comment or leaves a "
                              "string or character literal open, which changes the lines after it\n";
    const std::string stderr_file = "2>" + quoted(dir / "stderr.txt");
    const auto classic = run_syscfg("generate --form classic -o classic.h", stderr_file);
    EXPECT_EQ(classic.status, 0);
    EXPECT_EQ(read(dir / "stderr.txt").substr(0, joins.size()), joins);  // a note on the classic form follows
    EXPECT_EQ(read(dir / "classic.h"), generate_header_content({{"HIDES", {"a /* b", ValueKind::text}},
                                                                 {"Z_AFTER", {"2", ValueKind::integer}}}));
    const auto firmware = run_syscfg("generate --form firmware -o firmware.h", stderr_file);
    EXPECT_EQ(firmware.status, 0);
    EXPECT_EQ(read(dir / "stderr.txt"), hides + joins);
    EXPECT_EQ(parse_header_content(read(dir / "firmware.h")), (HeaderSettings{{"Z_AFTER", "2", ValueForm::parenthesized}}));
    // Resaving a header that holds the comment in parentheses meets it again.
    write(dir / "in.h", "#define MYNEWT_VAL_HIDES (a /* b)\n#define MYNEWT_VAL_Z_AFTER (2)\n");
    const auto resaved = run_syscfg("resave in.h --form firmware", stderr_file);
    EXPECT_EQ(resaved.status, 0);
    EXPECT_EQ(read(dir / "stderr.txt"), hides);
    EXPECT_EQ(parse_header_content(resaved.output).size(), 1u);
}

// A value typed for a setting not marked, or a setting marked in a file not
// marked required, is not written: generation says so.
TEST(CliGenerate, NamesTheChoicesItLeavesOut) {
    testing::TempDir dir;
    WorkingDirectory in(dir.path());
    write(dir / "a/syscfg.yml", "syscfg.defs:\n  NAME: {value: 1}\n  OTHER: {value: 2}\n");
    write(dir / "b/syscfg.yml", "syscfg.defs:\n  B_SET: {value: 3}\n");
    write(dir / "velmora_manager_config.json",
          R"({"file_status": {"a/syscfg.yml": "必须", "b/syscfg.yml": "可选"}, "configurations": {
             "a/syscfg.yml": {"NAME": {"required": true}, "OTHER": {"value": "7"}},
             "b/syscfg.yml": {"B_SET": {"required": true}}}})");
    const auto run = run_syscfg("generate", "2>" + quoted(dir / "stderr.txt"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, generate_header_content({{"NAME", {"1", ValueKind::integer}}}));
    EXPECT_EQ(read(dir / "stderr.txt"),
              "warning: OTHER (a/syscfg.yml) is not written: the value '7' is typed, but the setting is not marked\n"
              "warning: B_SET (b/syscfg.yml) is not written: the setting is marked, but its file is not marked "
              "required\n");
}

TEST(CliGenerate, ExitStatusesOfItsFailures) {
    testing::TempDir dir;
    WorkingDirectory in(dir.path());
    struct Case {
        std::string settings;
        int status;
    };
    const Case cases[] = {
        {R"({"file_status": {"a/syscfg.yml": "可选"}})", 4},
        {"{}", 4},
        {R"({"file_status": {"a/syscfg.yml": "必须"}})", 3},
        {"not json", 1},
        {"\xEF\xBB\xBF{}", 1},
        {R"({"file_status": []})", 1},
        {R"({"scan_directory": 5})", 1},
    };
    for (const Case& c : cases) {
        write(dir / "velmora_manager_config.json", c.settings);
        const auto run = run_syscfg("generate");
        EXPECT_EQ(run.status, c.status) << c.settings;
        EXPECT_EQ(run.output, "") << c.settings;
    }
    EXPECT_EQ(run_syscfg("generate extra").status, 2);
    EXPECT_EQ(run_syscfg("generate -o").status, 2);
    EXPECT_EQ(run_syscfg("generate --unknown x").status, 2);
}

TEST(CliReadHeader, PrintsTheSettingsInFirstAppearanceOrder) {
    testing::TempDir dir;
    write(dir / "a.h", "/* #define MYNEWT_VAL_X 1 */\r\n#define MYNEWT_VAL_Y \"two\"\r\n#define MYNEWT_VAL_X (3)\r\n");
    const auto run = run_syscfg("read-header " + quoted(dir / "a.h"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "{\n  \"X\": \"3\",\n  \"Y\": \"two\"\n}\n");

    write(dir / "none.h", "#define OTHER 1\n");
    EXPECT_EQ(run_syscfg("read-header " + quoted(dir / "none.h")).output, "{}\n");
    EXPECT_EQ(run_syscfg("read-header " + quoted(dir / "none.h")).status, 3);

    write(dir / "latin1.h", "#define MYNEWT_VAL_A \"caf\xE9\"\n");
    const auto latin1 = run_syscfg("read-header " + quoted(dir / "latin1.h"), "2>&1");
    EXPECT_EQ(latin1.status, 1);
    EXPECT_NE(latin1.output.find("not valid UTF-8"), std::string::npos) << latin1.output;
    EXPECT_EQ(run_syscfg("read-header " + quoted(dir / "missing.h")).status, 1);
    EXPECT_EQ(run_syscfg("read-header").status, 2);
}

TEST(CliRenderHeader, RendersAJsonObjectOfEntries) {
    testing::TempDir dir;
    write(dir / "entries.json",
          R"({"B": {"value": "x", "original_type": "str"}, "A": {"value": "5", "original_type": "int"}})");
    const std::string expected = generate_header_content({{"A", {"5", ValueKind::integer}}, {"B", {"x", ValueKind::text}}});
    const auto run = run_syscfg("render-header " + quoted(dir / "entries.json"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run_syscfg("render-header " + quoted(dir / "entries.json") + " -o " + quoted(dir / "o.h")).status, 0);
    EXPECT_EQ(read(dir / "o.h"), expected);

    const char* const malformed[] = {"[]", "{", R"({"A": 5})", R"({"A": {"value": "5"}})",
                                     R"({"A": {"value": 5, "original_type": "int"}})"};
    for (const char* text : malformed) {
        write(dir / "bad.json", text);
        EXPECT_EQ(run_syscfg("render-header " + quoted(dir / "bad.json")).status, 1) << text;
    }
    EXPECT_EQ(run_syscfg("render-header " + quoted(dir / "missing.json")).status, 1);
}

// A header the firmware's own build wrote, saved again unedited from inside
// the tree that defines its settings: in either form every macro keeps its
// tokens, whatever its default's kind ('0', LFXO and "uart0" are texts there).
TEST(CliResave, AFirmwareHeaderKeepsEveryValueInBothForms) {
    testing::TempDir dir;
    std::filesystem::create_directories(dir / "hw/mcu");
    std::filesystem::copy_file(std::filesystem::path(VELMORA_FIXTURES) / "firmware/syscfg.yml", dir / "hw/mcu/syscfg.yml");
    const std::pair<const char*, const char*> macros[] = {
        {"CONSOLE_BAUD", "115200"},
        {"CONSOLE_DEVICE", "\"uart0\""},
        {"LFCLK_SOURCE", "HFXO"},
        {"LOG_LEVEL", "0"},
        {"MCU_TARGET", "nrf52832"},
        {"MCU_TARGET__nrf52810", "0"},
        {"MCU_TARGET__nrf52832", "1"},
        {"MCU_TARGET__nrf52840", "0"},
        {"SPI_0_ENABLED", "MYNEWT_VAL_SPI_0_MASTER || MYNEWT_VAL_SPI_0_SLAVE"},
        {"STACK_SIZE", "-1"},
        {"UART_BAUD", "MYNEWT_VAL(CONSOLE_BAUD)"},
        {"UNDEFINED_HERE", "27"},
    };
    std::string header = "#undef MYNEWT_VAL_LED_PIN\n\n";
    for (const auto& [name, value] : macros)
        header += std::string("#ifndef MYNEWT_VAL_") + name + "\n#define MYNEWT_VAL_" + name + " (" + value +
                  ")\n#endif\n\n";
    write(dir / "in.h", header);
    write(dir / "settings.json", R"({"file_status": {"hw/mcu/syscfg.yml": "必须"}})");
    WorkingDirectory in(dir.path());
    for (const char* options : {"--form classic", "--form firmware", "--settings settings.json",
                                "--settings settings.json --form firmware"}) {
        const auto run = run_syscfg(std::string("resave in.h ") + options);
        ASSERT_EQ(run.status, 0) << options;
        std::map<std::string, std::string> saved;
        for (const HeaderSetting& setting : parse_header_content(run.output)) {
            EXPECT_EQ(setting.form, ValueForm::parenthesized) << options << " " << setting.name;
            saved[setting.name] = setting.value;
        }
        for (const auto& [name, value] : macros) EXPECT_EQ(saved[name], value) << options << " " << name;
        // With the build the settings file marks, the firmware form adds what
        // the firmware's build would write: a macro for each choice of
        // LFCLK_SOURCE, none of them HFXO. The definition the lookup found
        // alone adds nothing.
        const std::size_t added = std::string_view(options).ends_with("settings.json --form firmware") ? 3 : 0;
        EXPECT_EQ(saved.size(), std::size(macros) + added) << options;
        if (added) {
            for (const char* choice : {"LFCLK_SOURCE__LFRC", "LFCLK_SOURCE__LFXO", "LFCLK_SOURCE__LFSYNTH"})
                EXPECT_EQ(saved[choice], "0") << choice;
        }
    }
    EXPECT_EQ(run_syscfg("resave in.h --form other").status, 2);
    EXPECT_EQ(run_syscfg("resave in.h --settings missing.json").status, 1);
}

TEST(CliResave, LooksDefaultsUpBelowTheWorkingDirectory) {
    testing::TempDir dir;
    write(dir / "syscfg.yml", "syscfg.defs:\n  COUNT: {value: 8}\n  FLAG: {value: true}\n");
    write(dir / "sub/syscfg.yml", "syscfg.defs:\n  COUNT: {value: label}\n  NAME: {value: BLE}\n");
    write(dir / "in.h",
          "#define MYNEWT_VAL_COUNT \"12\"\n#define MYNEWT_VAL_FLAG (1)\n#define MYNEWT_VAL_NAME \"\"\n"
          "#define MYNEWT_VAL_UNKNOWN (7)\n");
    WorkingDirectory in(dir.path());
    // Defined settings take their kind from the default, but a value in
    // parentheses keeps them (FLAG), and so does UNKNOWN, defined nowhere.
    const std::string expected = generate_header_content(
        {{"COUNT", {"12", ValueKind::integer}}, {"FLAG", {"1", ValueKind::integer}}, {"NAME", {"BLE", ValueKind::text}}, {"UNKNOWN", {"7", ValueKind::integer}}});
    const auto run = run_syscfg("resave in.h");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run_syscfg("resave in.h -o in.h").status, 0);  // the loaded file itself may be replaced
    EXPECT_EQ(read(dir / "in.h"), expected);

    write(dir / "none.h", "#define OTHER 1\n");
    EXPECT_EQ(run_syscfg("resave none.h").status, 3);
    EXPECT_EQ(run_syscfg("resave missing.h").status, 1);
    EXPECT_EQ(run_syscfg("resave").status, 2);
}

// As the window does, names the working directory does not define are looked
// up below the scan directory: MCU is described only there (no file is
// marked, so no build gives it choice macros); COUNT takes the working
// directory's definition, which comes first.
TEST(CliResave, LooksUndefinedNamesUpBelowTheScanDirectory) {
    testing::TempDir dir;
    write(dir / "work/syscfg.yml", "syscfg.defs:\n  COUNT: {value: 8}\n");
    write(dir / "project/hw/syscfg.yml",
          "syscfg.defs:\n  COUNT: {value: label}\n  MCU: {value: a1, choices: [a1, b2]}\n");
    write(dir / "in.h", "#define MYNEWT_VAL_COUNT 12\n#define MYNEWT_VAL_MCU b2\n");
    WorkingDirectory in(dir / "work");
    const std::string scan_dir = " --scan-dir " + quoted(dir / "project");
    const auto classic = run_syscfg("resave ../in.h" + scan_dir);
    EXPECT_EQ(classic.status, 0);
    EXPECT_EQ(classic.output,
              generate_header_content({{"COUNT", {"12", ValueKind::integer}}, {"MCU", {"b2", ValueKind::text}}}));
    const auto firmware = run_syscfg("resave ../in.h --form firmware" + scan_dir);
    EXPECT_EQ(firmware.status, 0);
    const std::string firmware_expected = generate_header_content(
        {{"COUNT", {"12", ValueKind::other}}, {"MCU", {"b2", ValueKind::other}}}, HeaderForm::firmware);
    EXPECT_EQ(firmware.output, firmware_expected);
    EXPECT_EQ(run_syscfg("resave ../in.h --form firmware").output, firmware_expected);
    // A mistyped directory is said, not passed over.
    const auto missing = run_syscfg("resave ../in.h --scan-dir " + quoted(dir / "gone"), "2>&1");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("does not exist"), std::string::npos) << missing.output;
}

TEST_F(ProjectTest, AGeneratedHeaderResavedKeepsEverySettingAndValue) {
    WorkingDirectory in(work.path());
    ASSERT_EQ(run_syscfg("generate -o generated.h").status, 0);
    // Header mode looks defaults up below the working directory.
    WorkingDirectory in_project(project.path());
    const auto resaved = run_syscfg("resave " + quoted(work / "generated.h"));
    ASSERT_EQ(resaved.status, 0);
    // Names and values survive; the forms follow the defaults' texts (a
    // boolean default's True comes back quoted).
    const auto names_and_values = [](const HeaderSettings& settings) {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& setting : settings) pairs.emplace_back(setting.name, setting.value);
        return pairs;
    };
    const HeaderSettings generated = parse_header_content(read(work / "generated.h"));
    EXPECT_EQ(generated.size(), expected_entries.size());
    EXPECT_EQ(names_and_values(parse_header_content(resaved.output)), names_and_values(generated));
}

TEST_F(ProjectTest, TheCCompilerAcceptsAGeneratedHeader) {
    if (std::system("command -v cc >/dev/null 2>&1") != 0) GTEST_SKIP() << "no C compiler named cc on PATH";
    WorkingDirectory in(work.path());
    ASSERT_EQ(run_syscfg("generate -o syscfg.h").status, 0);
    write(work / "use.c",
          "#include \"syscfg.h\"\n"
          "#if MYNEWT_VAL(COUNT) != 5 || MYNEWT_VAL(MTU) != 23\n"
          "#error wrong values\n"
          "#endif\n"
          "#if !defined MYNEWT_VAL_NAME || MYNEWT_VAL(COUNT) < 5\n"
          "#error missing setting\n"
          "#endif\n"
          "const char *name = MYNEWT_VAL(NAME);\n"
          "const char *quoted = MYNEWT_VAL(QUOTED);\n"
          "double rate = MYNEWT_VAL(RATE);\n");
    const std::string command =
        "cc -std=c11 -Wall -Wextra -Werror -c " + quoted(work / "use.c") + " -o " + quoted(work / "use.o") + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace velmora
