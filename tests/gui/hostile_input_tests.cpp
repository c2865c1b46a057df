// The program's readers on hostile inputs: each job runs in a child process
// with a time and a memory limit, so a hang or an abort fails the case
// instead of the suite.
#include <sys/stat.h>

#include <fstream>

#include <QTest>

#include "child_process.h"
#include "common/file_reading.h"
#include "temp_dir.h"
#include "text_amplifier.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Each kind would hurt a reader that trusts the path differently: opening a FIFO blocks while
// nobody writes to it, /dev/zero never comes to an end, and the over-size file is one byte past
// the limit.
enum class Hostile { fifo, dev_zero_link, oversize };

// The parent folders are made first, so the path may lie in a package folder that does not exist
// yet. Nothing may be at the path itself, as mkfifo and create_symlink do not replace a file.
void make_hostile(Hostile kind, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    switch (kind) {
        case Hostile::fifo: ::mkfifo(path.c_str(), 0644); break;
        case Hostile::dev_zero_link: std::filesystem::create_symlink("/dev/zero", path); break;
        case Hostile::oversize:
            // resize_file needs a file that exists, so an empty one is made and closed first.
            // Growing it then writes no data, and the size is the smallest one past the limit.
            std::ofstream(path).close();
            std::filesystem::resize_file(path, max_input_file_size + 1);
            break;
    }
}

// The link shares the FIFO's reason because what counts is its target, a device. The over-size
// text stops after "bytes" with its parenthesis open, which is enough as the caller looks for it
// inside the output.
QString reason_of(Hostile kind) {
    return kind == Hostile::oversize ? QString("the file is too large (%1 bytes").arg(max_input_file_size + 1)
                                     : QString("not a regular file");
}

// The stream is a temporary, closed at the end of its statement, so the bytes are in the file
// before a child process starts.
void write_text(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

// QTest::addColumn and QFETCH need the enum as a meta type, declared outside any namespace and
// ahead of their use.
Q_DECLARE_METATYPE(Hostile)

class HostileInputTests : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the slot of the same name without "_data" once for each row: three kinds times
    // four jobs make twelve, such as "FIFO as header".
    void every_job_ends_with_a_message_data() {
        QTest::addColumn<Hostile>("kind");
        QTest::addColumn<QString>("job");
        const std::pair<const char*, Hostile> kinds[] = {
            {"FIFO", Hostile::fifo}, {"/dev/zero link", Hostile::dev_zero_link}, {"over-size file", Hostile::oversize}};
        for (const auto& [name, kind] : kinds)
            for (const char* job : {"header", "lookup", "settings", "scan"})
                QTest::addRow("%s as %s", name, job) << kind << QString(job);
    }

    void every_job_ends_with_a_message() {
        QFETCH(Hostile, kind);
        QFETCH(QString, job);
        TempDir dir;
        // Both good files are there in each row: the lookup loads the header, and the scan needs
        // one valid file beside the hostile one.
        write_text(dir / "good.h", "#define MYNEWT_VAL_GOOD (1)\n");
        write_text(dir / "project/good/syscfg.yml", "syscfg.defs:\n  GOOD: {value: 1}\n");
        QStringList arguments;
        QString expected;
        if (job == "header") {
            make_hostile(kind, dir / "hostile.h");
            arguments = {"header", QString::fromStdString((dir / "hostile.h").string())};
            expected = "error|错误|加载文件失败: cannot read '" + QString::fromStdString((dir / "hostile.h").string()) +
                       "': " + reason_of(kind);
        } else if (job == "lookup") {
            // Below the working directory, where the description lookup searches.
            make_hostile(kind, dir / "project/bad/syscfg.yml");
            // The header itself is good; the hostile description must neither stop the load nor
            // change its count of one setting.
            arguments = {"header", QString::fromStdString((dir / "good.h").string())};
            expected = "information|成功|已加载 1 个配置项";
        } else if (job == "settings") {
            // The probe runs with the test's directory as its working directory, so the message
            // names the file by its bare name.
            make_hostile(kind, dir / "velmora_manager_config.json");
            arguments = {"start"};
            expected = "warning|警告|加载配置失败: cannot read 'velmora_manager_config.json': " + reason_of(kind);
        } else {
            make_hostile(kind, dir / "project/bad/syscfg.yml");
            arguments = {"scan", QString::fromStdString((dir / "project").string())};
            // The hostile file is counted among the two scanned but not among the valid ones.
            expected = "status|找到 1 个有效的 syscfg.yml 文件（共扫描 2 个文件）";
        }
        std::vector<std::string> argv;
        for (const QString& argument : arguments) argv.push_back(argument.toStdString());
        const auto run = run_program(HOSTILE_INPUT_PROBE, argv, dir.path(),
                                     {.seconds = 60, .address_space = std::uint64_t{1} << 30});
        const QString output = QString::fromStdString(run.output);
        // The probe exits with 3 when its job is not over in time and with 2 for an unknown job,
        // so 0 shows that the job ended.
        QVERIFY2(run.exited && run.status == 0, run.describe().c_str());
        QVERIFY2(output.contains(expected), qPrintable(output));
    }

    // A settings file of 64 MiB of '[' is refused where it grows too deep,
    // so the window starts as fast as with no file.
    void a_settings_file_nested_too_deep_is_refused_at_start() {
        TempDir dir;
        write_text(dir / "velmora_manager_config.json", std::string(64 << 20, '['));
        const auto run = run_program(HOSTILE_INPUT_PROBE, {"start"}, dir.path(),
                                     {.seconds = 10, .address_space = std::uint64_t{1} << 30});
        QVERIFY2(run.exited && run.status == 0, run.describe().c_str());
        QVERIFY2(QString::fromStdString(run.output).contains("warning|警告|加载配置失败: ") &&
                     QString::fromStdString(run.output).contains("the file nests deeper than 256 levels"),
                 run.output.c_str());
    }

    // Files whose aliases multiply a short text: four past the limit, which
    // fail and are left out, and four just within it, which the scan lists
    // and indexes with their texts cut.
    void a_scan_of_text_amplifiers_stays_small() {
        TempDir dir;
        for (int copy = 0; copy < 4; ++copy) {
            // Copies 0 and 2 amplify the value, copies 1 and 3 the description, so both fields are
            // tried on each side of the limit.
            const std::string field = copy % 2 ? "description" : "value";
            const std::string package = "p" + std::to_string(copy) + "/syscfg.yml";
            write_text(dir / "project/amp" / package, amplified_setting("AMP", field, 3));
            write_text(dir / "project/near" / package, amplified_setting("NEAR_" + std::to_string(copy), field, 2));
        }
        const auto run = run_program(HOSTILE_INPUT_PROBE, {"scan", (dir / "project").string()}, dir.path(),
                                     {.seconds = 20, .address_space = std::uint64_t{1} << 30});
        QVERIFY2(run.exited && run.status == 0, run.describe().c_str());
        // All eight files are counted as scanned; the four under "amp" fail and leave the four
        // under "near" as valid.
        QVERIFY2(
            QString::fromStdString(run.output).contains("status|找到 4 个有效的 syscfg.yml 文件（共扫描 8 个文件）"),
            run.output.c_str());
    }
};

QTEST_MAIN(HostileInputTests)
#include "hostile_input_tests.moc"
