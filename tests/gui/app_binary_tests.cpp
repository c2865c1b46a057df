// The real program, started as a user starts it, under the offscreen platform.
#include <filesystem>
#include <fstream>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs built programs as child processes and judges them from outside, by their printed bytes,
// exit status and running state. One test starts the manager in an empty folder and compares its
// first output. The other, once per data row, lays out thousands of syscfg.yml files and starts a
// probe with the tree and a job name, which must end by itself within a minute. Each temporary
// folder is declared before its process, so the process is gone before its folder is removed.
class AppBinaryTests : public QObject {
    Q_OBJECT

private slots:
    void prints_the_start_up_diagnostics_first() {
        QTemporaryDir work;
        QProcess program;
        program.setWorkingDirectory(work.path());
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(VELMORA_MANAGER_BINARY, QStringList{});
        QVERIFY(program.waitForStarted());

        const QByteArray expected =
            "[DEBUG] 应用文件树列宽: {'#0': 200, '路径': 300, '状态': 80, '配置项数': 80}\n"
            "[DEBUG] 应用配置树列宽: {'名称': 200, '描述': 350, '默认值': 100, '是否配置': 120, '修改值': 100, "
            "'生效值': 100}\n"
            "[DEBUG] 没有保存的列宽数据，使用默认值\n";
        QByteArray printed;
        // Output arrives in pieces, so the condition itself collects them each time it is
        // evaluated. It waits for length only; the comparison below then also fails on wrong or
        // extra text.
        QTRY_VERIFY_WITH_TIMEOUT((printed += program.readAllStandardOutput()).size() >= expected.size(), 20000);
        QCOMPARE(printed, expected);
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished();
    }

    void closing_the_window_during_a_job_ends_the_program_at_once_data() {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QByteArray>("running");
        QTest::newRow("scan") << QString("scan") << QByteArray("scanning when closed: 1");
        // Every file defines the same names, so the finder's hits each list thousands of files.
        QTest::newRow("finder's search") << QString("find") << QByteArray("searching when closed: 1");
        // Every file marked 必须: the model reads them all and finds each name defined in every one.
        QTest::newRow("build's model") << QString("model") << QByteArray("modelling when closed: 1");
    }

    void closing_the_window_during_a_job_ends_the_program_at_once() {
        QFETCH(QString, job);
        QFETCH(QByteArray, running);
        QTemporaryDir tree;
        std::string settings = "syscfg.defs:\n";
        for (int i = 0; i < 20; ++i)
            settings += "    S" + std::to_string(i) + ":\n        description: 'x'\n        value: " + std::to_string(i) + "\n";
        std::string statuses;
        for (int i = 0; i < 4000; ++i) {
            // File 41 becomes 1/41/syscfg.yml: forty top folders with a hundred files each, no
            // path twice.
            const auto rel_path = std::to_string(i % 40) + "/" + std::to_string(i) + "/syscfg.yml";
            const auto file = std::filesystem::path(tree.path().toStdString()) / rel_path;
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << settings;
            statuses += (i == 0 ? "\"" : ", \"") + rel_path + "\": \"必须\"";
        }
        if (job == "model")
            std::ofstream(std::filesystem::path(tree.path().toStdString()) / "velmora_manager_config.json")
                << "{\"file_status\": {" << statuses << "}}";
        QProcess program;
        program.setWorkingDirectory(tree.path());
        program.start(CLOSE_DURING_SCAN_PROBE, QStringList{tree.path(), job});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // A clean exit alone would also fit a job that had finished; the printed line shows it was
        // still running.
        QVERIFY(program.readAllStandardOutput().contains(running));
    }
};

QTEST_MAIN(AppBinaryTests)
#include "app_binary_tests.moc"
