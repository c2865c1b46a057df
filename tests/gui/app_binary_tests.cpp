// The real program, started as a user starts it, under the offscreen platform.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
            "[DEBUG] 应用配置树列宽: {'名称': 200, '描述': 350, '默认值': 100, '是否配置': 120, '修改值': 100}\n"
            "[DEBUG] 没有保存的列宽数据，使用默认值\n";
        QByteArray printed;
        QTRY_VERIFY_WITH_TIMEOUT((printed += program.readAllStandardOutput()).size() >= expected.size(), 20000);
        QCOMPARE(printed, expected);
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished();
    }
};

QTEST_MAIN(AppBinaryTests)
#include "app_binary_tests.moc"
