// 按目标标记… on the fixture project: the chooser, its search and keys, and
// the marks a chosen build leaves.
#include <algorithm>
#include <set>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include "manager_harness.h"
#include "model/package_graph.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Tests only read this tree. ProjectWindow copies it into its own work directory, so the packages
// a test writes and the settings it saves never reach the fixture.
const std::filesystem::path fixture_project = std::filesystem::path(VELMORA_FIXTURES) / "project";

// The fixture project as the scan directory, with `settings` as the settings
// file, scanned.
struct ProjectWindow {
    ManagerHarness h;
    VelmoraManager* m = nullptr;

    // The tree is copied before the settings are written, because a recursive copy without an
    // overwrite option fails on a file that already exists. Both are in place before start() and
    // the scan. The last wait means a test begins with no job running.
    explicit ProjectWindow(const Json& settings = Json::object()) {
        std::filesystem::copy(fixture_project, h.work.path(), std::filesystem::copy_options::recursive);
        h.work.write("velmora_manager_config.json", settings.dump());
        m = &h.start();
        m->scan_files();
        wait_for_job();
    }
    // Runs the event loop until the manager has no job, for at most 20 seconds. A timeout is fatal
    // because QVERIFY in a helper would only return from the helper and let the test go on with
    // half-done state.
    void wait_for_job() const {
        if (!QTest::qWaitFor([&] { return !m->running_job(); }, 20000)) qFatal("the job did not finish");
    }
    // The click may start a job, so the chooser is looked up only after that job ends.
    TargetChooser* open_chooser() const {
        mark_target_button(*m)->click();
        wait_for_job();
        return target_chooser(*m);
    }
    // The files the build's graph says, computed as the command line does.
    std::set<std::string> build_files(const std::string& target, const std::string& app = {},
                                      const std::string& board = {}) const {
        // An empty target selects the app and board form. The graph is built from the work
        // directory, not from the window's state, so it is an independent expectation for the
        // marks.
        auto graph =
            target.empty() ? app_package_graph(h.work.path(), app, board) : target_package_graph(h.work.path(), target);
        if (!graph) qFatal("no graph: %s", graph.error().c_str());
        return {graph->syscfg_files.begin(), graph->syscfg_files.end()};
    }
    // Returned as a set so that it compares directly with build_files(), whatever order the marks
    // are stored in.
    std::set<std::string> required_files() const {
        std::set<std::string> files;
        for (const auto& [path, status] : m->app_state().file_status.items())
            if (status == "必须") files.insert(path);
        return files;
    }
    QString status() const { return status_bar(*m)->text(); }
};

// The targets the list shows, by name.
QStringList shown_targets(const TargetChooser* chooser) {
    // The search hides rows instead of removing them, so hidden ones have to be skipped here.
    // Names come in list order.
    QStringList names;
    for (int i = 0; i < chooser->targets()->topLevelItemCount(); ++i)
        if (!chooser->targets()->topLevelItem(i)->isHidden()) names << chooser->targets()->topLevelItem(i)->text(0);
    return names;
}

// Chooses as a user would, by making the row current and pressing Enter in the list. The name must
// match exactly one row in column 0. Marking runs as a job, so callers wait for it before looking
// at marks, and should not use the chooser pointer afterwards.
void choose_target(TargetChooser* chooser, const QString& name) {
    const auto rows = chooser->targets()->findItems(name, Qt::MatchExactly, 0);
    if (rows.size() != 1) qFatal("no single row of the target");
    chooser->targets()->setCurrentItem(rows.front());
    QTest::keyClick(chooser->targets(), Qt::Key_Return);
}

}  // namespace

// Qt Test runs each private slot as a test. Every one builds its own ProjectWindow, so no marks,
// settings or recorded calls pass from one test to the next.
class TargetChooserTests : public QObject {
    Q_OBJECT

private slots:
    void a_target_marks_exactly_its_build_and_keeps_the_records() {
        // One record lies outside the blinky build (the 可选 mark of the sensor app) and one
        // concerns a file inside it (the LOG_LEVEL configuration). Marking must leave both as they
        // are.
        const Json settings = Json::parse(R"({
            "file_status": {"apps/sensor/syscfg.yml": "可选"},
            "configurations": {"apps/blinky/syscfg.yml": {"LOG_LEVEL": {"required": true, "value": "3"}}}})");
        ProjectWindow w(settings);
        TargetChooser* chooser = w.open_chooser();
        QVERIFY(chooser);
        QCOMPARE(chooser->windowTitle(), QString("按目标标记"));
        QCOMPARE(chooser->targets()->topLevelItem(0)->text(0) + "|" + chooser->targets()->topLevelItem(0)->text(1) +
                     "|" + chooser->targets()->topLevelItem(0)->text(2),
                 QString("targets/blinky-dev|apps/blinky|hw/bsp/devboard"));
        QCOMPARE(shown_targets(chooser), QStringList({"targets/blinky-dev", "targets/sensor-tiny"}));

        // A QPointer turns null when its object is destroyed, so it can show that the chooser is
        // gone, where the raw pointer would just dangle.
        QPointer<TargetChooser> open = chooser;
        choose_target(chooser, "targets/blinky-dev");
        w.wait_for_job();
        QVERIFY(!open);
        QVERIFY(w.h.ui.calls.isEmpty());  // nothing of the user's is cleared, so nothing is asked

        const auto expected = w.build_files("targets/blinky-dev");
        // Pins the size of the fixture's build. The status text below repeats the 10, so a file
        // added to this build in the fixture changes both.
        QCOMPARE(expected.size(), std::size_t{10});
        QVERIFY(expected.contains("apps/blinky/syscfg.yml"));
        QCOMPARE(w.required_files(), expected);
        QVERIFY(w.m->app_state().file_status.at("apps/sensor/syscfg.yml") == "可选");
        QVERIFY(stored_configurations(*w.m) == settings.at("configurations"));
        QVERIFY(w.h.window->windowTitle().endsWith(" *"));
        // The unresolved dependency and the interface nobody provides are reported here, yet the
        // marks checked above were still made: neither stops the marking.
        QCOMPARE(w.status(),
                 QString("已按目标 targets/blinky-dev 标记 10 个文件为必须，1 个依赖无法解析（@missing/pkg），"
                         "1 个接口无人提供（log_storage）"));
    }

    // The window remembers the target the marks were made by: its build has
    // the settings the target defines, the window says which target it is,
    // the settings file keeps it, and marking by hand lets it go.
    void the_build_of_a_target_has_its_own_settings_until_marked_by_hand() {
        ProjectWindow w;
        choose_target(w.open_chooser(), "targets/blinky-dev");
        w.wait_for_job();
        QVERIFY(w.m->app_state().build_target == (BuildTarget{"targets/blinky-dev", {}, {}}));
        auto* label = w.h.window->findChild<QLabel*>("build_target_label");
        QVERIFY(label && label->isVisibleTo(w.h.window.get()));
        QCOMPARE(label->text(), QString("目标构建: targets/blinky-dev"));
        // The model is computed in the background. Waiting for both conditions matters: nothing
        // pending means it is current, and a non-null model makes the dereference below valid.
        const auto modelled = [&] {
            return QTest::qWaitFor([&] { return !w.m->build_model_pending() && w.m->build_model(); }, 20000);
        };
        QVERIFY(modelled());
        const BuildModel& model = w.m->build_model()->model;
        // The setting's name comes from the target's: targets/blinky-dev gives TARGET_blinky_dev,
        // with the dash turned into an underscore. The lookup is tested first because value()
        // needs a found setting.
        QVERIFY(model.find("TARGET_blinky_dev") && model.find("TARGET_blinky_dev")->value() == "1");
        QVERIFY(model.find("BSP_NAME")->value() == "\"devboard\"");
        QVERIFY(model.find("ARCH_cortex_m4"));

        save_config_button(*w.m)->click();
        // Compares the very end of the file, so build_target has to be its last entry.
        QVERIFY(w.h.work.read("velmora_manager_config.json").ends_with("\"build_target\": \"targets/blinky-dev\"\n}"));
        QVERIFY(!w.h.window->windowTitle().endsWith(" *"));

        // A required file marked 未设置 by hand: no longer the target's build.
        const auto rows = file_tree(*w.m)->findItems("blinky", Qt::MatchContains, 1);
        QVERIFY(!rows.isEmpty());
        file_tree(*w.m)->setCurrentItem(rows.front());
        clear_mark_button(*w.m)->click();
        QVERIFY(!w.m->app_state().build_target);
        QVERIFY(!label->isVisibleTo(w.h.window.get()));
        QVERIFY(w.h.window->windowTitle().endsWith(" *"));
        QVERIFY(QTest::qWaitFor([&] { return w.m->build_model() && !w.m->build_model()->model.find("TARGET_NAME"); },
                                20000));
    }

    // A target whose packages never settle: the status says so, and 检查
    // reports it first, naming the package that comes and goes.
    void packages_that_never_settle_are_said_and_checked() {
        ProjectWindow w;
        // These packages are written after the window's scan. choose_target() accepts only a
        // listed target, so the chooser has to find targets/flip without another scan.
        const auto write = [&](const char* file, const char* text) { w.h.work.write(file, text); };
        write("targets/flip/pkg.yml", "pkg.type: target\n");
        write("targets/flip/target.yml", "target.app: apps/flip\ntarget.bsp: hw/bsp/devboard\n");
        // The packages chase each other: libs/def defines X_ON as 1, which brings in libs/osc;
        // libs/osc sets X_ON to 0, which drops it again; without it X_ON is back to 1, and so on.
        write("apps/flip/pkg.yml", "pkg.type: app\npkg.deps: libs/def\npkg.deps.X_ON: libs/osc\n");
        write("libs/def/pkg.yml", "pkg.name: def\n");
        write("libs/def/syscfg.yml", "syscfg.defs:\n    X_ON:\n        value: 1\n");
        write("libs/osc/pkg.yml", "pkg.name: osc\n");
        write("libs/osc/syscfg.yml", "syscfg.vals:\n    X_ON: 0\n");
        choose_target(w.open_chooser(), "targets/flip");
        w.wait_for_job();
        QVERIFY2(w.status().contains("软件包未能稳定"), qPrintable(w.status()));

        check_button(*w.m)->click();
        QTRY_VERIFY(check_dialog(*w.m));
        const QTreeWidgetItem* first = check_dialog(*w.m)->problems()->topLevelItem(0);
        QVERIFY(first);
        QCOMPARE(first->text(4), QString("计算 32 轮后，软件包仍在变化: libs/osc"));
    }

    void another_build_asks_before_clearing_marks() {
        ProjectWindow w;
        choose_target(w.open_chooser(), "targets/blinky-dev");
        w.wait_for_job();
        const Json blinky_marks = stored_file_status(*w.m);
        const auto sensor = w.build_files("targets/sensor-tiny");
        std::size_t dropped = 0;
        // Counts the blinky files that the sensor build lacks, each comparison adding 0 or 1.
        // Files shared by both builds keep their mark and are not counted.
        for (const auto& file : w.build_files("targets/blinky-dev")) dropped += !sensor.contains(file);
        // With nothing to drop there would be no question, and the rest of the test would prove
        // nothing.
        QVERIFY(dropped > 0);

        // No: nothing changes.
        choose_target(w.open_chooser(), "targets/sensor-tiny");
        w.wait_for_job();
        // No answer is scripted yet, so ScriptedUi says no. The count of 1 also shows that the
        // first marking asked nothing.
        QCOMPARE(w.h.ui.calls.size(), 1);
        const UiCall asked = w.h.ui.calls.front();
        QCOMPARE(asked.kind + "|" + asked.title, QString("question|确认"));
        QVERIFY2(asked.text.startsWith(QString("将清除 %1 个文件的必须标记（它们不属于此构建）").arg(dropped)),
                 qPrintable(asked.text));
        // Enter must answer no, so that a hasty key press does not clear marks.
        QVERIFY(!asked.default_answer);
        QVERIFY(stored_file_status(*w.m) == blinky_marks);

        // Yes: the new build's files alone are 必须, the dropped ones 未设置.
        w.h.ui.question_answers = {true};
        choose_target(w.open_chooser(), "targets/sensor-tiny");
        w.wait_for_job();
        QCOMPARE(w.required_files(), sensor);
        // at() throws for an absent key, so a dropped file must keep an entry that says 未设置
        // instead of losing it.
        QVERIFY(w.m->app_state().file_status.at("apps/blinky/syscfg.yml") == "未设置");
        QVERIFY2(
            w.status().startsWith(QString("已按目标 targets/sensor-tiny 标记 %1 个文件为必须，清除 %2 个文件的必须标记")
                                      .arg(sensor.size())
                                      .arg(dropped)),
            qPrintable(w.status()));
    }

    void an_app_and_a_board_mark_their_build() {
        ProjectWindow w;
        TargetChooser* chooser = w.open_chooser();
        // Checked first because setCurrentText() on a box that is not editable silently ignores a
        // text it does not have.
        QVERIFY(chooser->app_box()->findText("apps/sensor") >= 0);
        chooser->app_box()->setCurrentText("apps/sensor");
        chooser->board_box()->setCurrentText("hw/bsp/tinyboard");
        chooser->app_board_button()->click();
        w.wait_for_job();
        const auto expected = w.build_files({}, "apps/sensor", "hw/bsp/tinyboard");
        // The build reaches into another repository under repos/, and those files are marked too.
        QVERIFY(expected.contains("repos/other-repo/sys/console/minimal/syscfg.yml"));
        QCOMPARE(w.required_files(), expected);
        QCOMPARE(
            w.status(),
            QString("已按应用 apps/sensor 和板级支持包 hw/bsp/tinyboard 标记 %1 个文件为必须").arg(expected.size()));
    }

    void the_search_filters_and_the_keys_choose_or_cancel() {
        ProjectWindow w;
        TargetChooser* chooser = w.open_chooser();
        // Asks the chooser for its own focus child, which does not depend on the window being
        // active on the test machine.
        QCOMPARE(chooser->focusWidget(), chooser->search());

        // Any column, any case.
        const struct {
            const char* typed;
            QStringList shown;
        } searches[] = {
            {"TINY", {"targets/sensor-tiny"}},        // the board
            {"apps/blinky", {"targets/blinky-dev"}},  // the app
            {"targets", {"targets/blinky-dev", "targets/sensor-tiny"}},
            {"nothing like it", {}},
        };
        // The order matters: the last search matches nothing and leaves the list empty for the
        // Enter check that follows.
        for (const auto& search : searches) {
            // keyClicks() adds to the text already there, so the previous search has to go first.
            chooser->search()->clear();
            QTest::keyClicks(chooser->search(), search.typed);
            QCOMPARE(shown_targets(chooser), search.shown);
        }
        // Enter with nothing shown chooses nothing.
        QTest::keyClick(chooser->search(), Qt::Key_Return);
        QVERIFY(target_chooser(*w.m) && !w.m->running_job());

        // Down goes into the list on the first row shown; Enter there chooses it.
        chooser->search()->setText("sensor");
        QTest::keyClick(chooser->search(), Qt::Key_Down);
        QCOMPARE(chooser->focusWidget(), chooser->targets());
        // The sensor target is the second row of the full list, so this shows that Down skips the
        // hidden first row.
        QCOMPARE(chooser->targets()->currentItem()->text(0), QString("targets/sensor-tiny"));
        QTest::keyClick(chooser->targets(), Qt::Key_Return);
        w.wait_for_job();
        QCOMPARE(w.required_files(), w.build_files("targets/sensor-tiny"));

        // Escape closes without a choice.
        const Json marks = stored_file_status(*w.m);
        QPointer<TargetChooser> second = w.open_chooser();
        QTest::keyClick(second->search(), Qt::Key_Escape);
        // Retried while events run, since the dialog may be deleted only on a later pass of the
        // event loop.
        QTRY_VERIFY(!second);
        QVERIFY(!w.m->running_job());
        QVERIFY(stored_file_status(*w.m) == marks);
    }

    void needs_a_scan_directory() {
        // The fixture is still copied, but the settings point the scan at a directory that does
        // not exist, so the constructor's scan already gives one message.
        ProjectWindow w(Json{{"scan_directory", "/no/such/velmora/tree"}});
        mark_target_button(*w.m)->click();
        // Checked right after the click without waiting: the refusal comes before any job or
        // chooser.
        QVERIFY(!w.m->running_job() && !target_chooser(*w.m));
        QCOMPARE(w.h.ui.calls.size(), 2);  // the scan's refusal, then this one
        QCOMPARE(w.h.ui.calls.back().kind, QString("warning"));
        QVERIFY(w.h.ui.calls.back().text.startsWith("扫描目录不存在: "));
    }
};

QTEST_MAIN(TargetChooserTests)
#include "target_chooser_tests.moc"
