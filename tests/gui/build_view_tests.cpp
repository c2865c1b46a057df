// The build's model in the window: the 生效值 column, the finder's values and
// conflicts, and generating the whole build, on a target shaped like a real
// one.
#include <map>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTreeWidget>

#include "common/file_reading.h"
#include "common/text_file.h"
#include "gui/widgets/file_list_rows.h"
#include "gui/widgets/value_edit_dialog.h"
#include "header/header_collection.h"
#include "manager_harness.h"
#include "real_build.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Every package of the real build marked 必须, scanned, its model computed.
struct RealBuild {
    ManagerHarness h;
    VelmoraManager* m = nullptr;

    // `settings` replaces the fixture's settings file; `more` adds files by relative path.
    explicit RealBuild(nlohmann::ordered_json settings = real_build_settings(),
                       const std::map<std::string, std::string>& more = {}) {
        write_real_build(h.work.path());
        for (const auto& [rel_path, text] : more) write_tree_file(h.work / rel_path, text);
        h.work.write("velmora_manager_config.json", settings.dump());
        start();
    }
    void start() {
        m = &h.start();
        m->scan_files();
        if (!QTest::qWaitFor([&] { return !m->running_job(); }, 20000)) qFatal("the scan did not finish");
        wait_for_model();
    }
    void restart() {
        h.manager.reset();
        h.window.reset();
        start();
    }
    void wait_for_model() const {
        if (!QTest::qWaitFor([&] { return !m->build_model_pending(); }, 20000)) qFatal("the build was not modelled");
    }
    // Selects the listed file alone, as a click does, and waits until its table shows.
    void show_file(const std::string& rel_path) const {
        for (int i = 0; i < file_tree(*m)->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = file_tree(*m)->topLevelItem(i);
            row->setSelected(row_relative_path(row) == rel_path);
        }
        if (!QTest::qWaitFor([&] { return m->app_state().current_yml == rel_path; }, 5000))
            qFatal("the file was not shown");
    }
    void mark_file(const std::string& rel_path, FileStatus status) const {
        show_file(rel_path);
        m->set_file_status(status);
    }
    QModelIndex effective_cell(const QString& name) const {
        return config_cell(*m, static_cast<int>(config_names(*m).indexOf(name)), effective_column);
    }
    QString effective(const QString& name) const { return effective_cell(name).data().toString(); }
    // The cell's tooltip as it reads, one line each.
    QStringList effective_tooltip(const QString& name) const {
        return QTextDocumentFragment::fromHtml(effective_cell(name).data(Qt::ToolTipRole).toString())
            .toPlainText()
            .split('\n', Qt::SkipEmptyParts);
    }
    FindDialog* find(const QString& pattern) const {
        m->find_setting();
        FindDialog* finder = find_dialog(*m);
        finder->pattern()->setText(pattern);
        if (!QTest::qWaitFor([&] { return !finder->searching() && finder->results()->topLevelItemCount() > 0; }, 5000))
            qFatal("nothing was found");
        return finder;
    }
};

QString hit_note(const FindDialog* finder, int hit) { return finder->results()->topLevelItem(hit)->text(3); }

}  // namespace

class BuildViewTests : public QObject {
    Q_OBJECT

private slots:
    // A value from another package stands out by its text and says where it
    // comes from; the file's own default and the user's typed value do not.
    void the_effective_column_shows_what_the_build_uses_and_from_where() {
        RealBuild b;
        b.show_file("sys/log/syscfg.yml");
        QCOMPARE(config_tree(*b.m)->model()->headerData(effective_column, Qt::Horizontal).toString(),
                 QString("生效值"));
        QCOMPARE(b.effective("LOG_LEVEL"), QString("↑ 2（来自 targets/blinky_nrf52840）"));
        QVERIFY(b.effective_cell("LOG_LEVEL").data(Qt::ForegroundRole).isValid());
        QCOMPARE(b.effective_tooltip("LOG_LEVEL"),
                 (QStringList{"LOG_LEVEL 在构建中的值：2", "给出的值，优先级从高到低：",
                              "✔ 生效 targets/blinky_nrf52840/syscfg.yml：2", "被覆盖 apps/blinky/syscfg.yml：1",
                              "被覆盖 sys/log/syscfg.yml（默认值）：0"}));
        QCOMPARE(b.effective("LOG_CONSOLE"), QString("↑ 0（来自 apps/blinky）"));
        QCOMPARE(b.effective("LOG_FCB"), QString("1"));  // typed here, marked 是
        QVERIFY(!b.effective_cell("LOG_FCB").data(Qt::ForegroundRole).isValid());
        QCOMPARE(b.effective_tooltip("LOG_FCB").last(), QString("被覆盖 sys/log/syscfg.yml（默认值）：0"));

        // A typed value of a setting marked 是 stands above every package, at once.
        select_config_rows(*b.m, {static_cast<int>(config_names(*b.m).indexOf("LOG_LEVEL"))});
        b.m->edit_selected_config();
        auto* dialog = b.h.window->findChild<ValueEditDialog*>("value_edit_dialog");
        dialog->entry()->setText("3");
        QTest::keyClick(dialog->entry(), Qt::Key_Return);
        QTRY_COMPARE(b.effective("LOG_LEVEL"), QString("3"));
        QCOMPARE(b.effective_tooltip("LOG_LEVEL")[2], QString("✔ 生效 sys/log/syscfg.yml（修改值）：3"));
        QVERIFY(b.h.ui.calls.isEmpty());
    }

    // Marks change the build, conditions included, without a restart; a file
    // outside the build and a loaded header show no effective values. Files
    // that only set values are packages of the build like the others.
    void the_effective_column_follows_the_marks() {
        RealBuild b;
        b.show_file("apps/blinky/syscfg.yml");  // its rows are the values it sets
        QCOMPARE(b.effective("LOG_LEVEL"), QString("↑ 2（来自 targets/blinky_nrf52840）"));
        QCOMPARE(b.effective("SHELL_TASK"), QString("1"));  // its own value is the one used
        b.mark_file("targets/blinky_nrf52840/syscfg.yml", FileStatus::optional);
        b.show_file("sys/log/syscfg.yml");
        QTRY_COMPARE(b.effective("LOG_LEVEL"), QString("↑ 1（来自 apps/blinky）"));
        QCOMPARE(b.effective_tooltip("LOG_LEVEL").mid(2),
                 (QStringList{"✔ 生效 apps/blinky/syscfg.yml：1", "被覆盖 sys/log/syscfg.yml（默认值）：0"}));

        b.show_file("kernel/os/syscfg.yml");
        QCOMPARE(b.effective("OS_TICKS_PER_SEC"), QString("↑ 128（来自 hw/mcu/nordic/nrf52xxx）"));
        QCOMPARE(b.effective("OS_CPUTIME_FREQ"), QString("32768"));  // its own vals, as the board picks the MCU
        QCOMPARE(b.effective("OS_SYSVIEW_NAME"), QString());

        b.mark_file("hw/mcu/nordic/nrf52xxx/syscfg.yml", FileStatus::optional);
        b.show_file("kernel/os/syscfg.yml");
        QTRY_COMPARE(b.effective("OS_TICKS_PER_SEC"), QString("1000"));
        QCOMPARE(b.effective("OS_CPUTIME_FREQ"), QString("1000000"));  // MCU_TARGET is no longer defined

        b.mark_file("kernel/os/syscfg.yml", FileStatus::unset);
        QTRY_COMPARE(b.effective("OS_TICKS_PER_SEC"), QString());
        b.mark_file("kernel/os/syscfg.yml", FileStatus::required);
        QTRY_COMPARE(b.effective("OS_TICKS_PER_SEC"), QString("1000"));

        b.h.work.write("x.h", "#define MYNEWT_VAL_OS_TICKS_PER_SEC (5)\n");
        b.h.ui.chooser_answers.push_back(QString::fromStdString((b.h.work / "x.h").string()));
        b.m->load_header_file();
        QTRY_VERIFY(b.m->app_state().is_header_mode);
        QCOMPARE(config_names(*b.m), QStringList{"OS_TICKS_PER_SEC"});
        QCOMPARE(config_text(*b.m, 0, effective_column), QString());
    }

    // Below the hits, a name of the build lists the values the build gives
    // it, the one used first; a conflict is two files of the build defining a
    // name in blocks that apply, conditional ones included.
    void the_finder_lists_the_builds_values_and_its_conflicts() {
        auto settings = real_build_settings();
        settings["file_status"]["alt/shell/syscfg.yml"] = "必须";
        RealBuild b(settings, {{"alt/shell/syscfg.yml",
                                "syscfg.defs:\n    ALT_SHELL:\n        value: 1\n"
                                "syscfg.defs.SHELL_TASK:\n    SHELL_PROMPT:\n        value: 2\n"}});
        FindDialog* finder = b.find("LOG_LEVEL");
        finder->show();
        finder->results()->setCurrentItem(finder->results()->topLevelItem(0));
        QCOMPARE(finder->setters_label()->text(),
                 QString("设置此值的位置：构建中 LOG_LEVEL 的值为 2，共 3 处给出值（生效的在前）"));
        QCOMPARE(setter_rows(finder->setters()),
                 (QStringList{"✔ 生效|targets/blinky_nrf52840/syscfg.yml|2|", "被覆盖|apps/blinky/syscfg.yml|1|",
                              "被覆盖|sys/log/syscfg.yml（默认值）|0|"}));
        // All of them show at once.
        QTreeWidget* setters = finder->setters();
        QTRY_VERIFY(setters->visualItemRect(setters->topLevelItem(2)).bottom() < setters->viewport()->height());

        finder->pattern()->setText("SHELL_PROMPT");
        QTRY_COMPARE(hit_note(finder, 0),
                     QString("⚠ 冲突：2 个必须文件都定义了此名称；定义于 2 个文件；条件: SHELL_TASK"));
        // The user turns the shell task off: neither block applies, and the name is no longer the build's.
        b.show_file("sys/shell/syscfg.yml");
        select_config_rows(*b.m, {0});
        b.m->mark_config_required();
        b.m->edit_selected_config();
        auto* dialog = b.h.window->findChild<ValueEditDialog*>("value_edit_dialog");
        dialog->entry()->setText("0");
        QTest::keyClick(dialog->entry(), Qt::Key_Return);
        QTRY_COMPARE(hit_note(finder, 0), QString("定义于 2 个文件；条件: SHELL_TASK"));
        finder->results()->setCurrentItem(finder->results()->topLevelItem(0));
        QCOMPARE(finder->setters_label()->text(),
                 QString("设置此值的位置：没有文件设置 SHELL_PROMPT 的值，使用其定义的默认值"));
    }

    // The choice is kept like the header form: saved by 保存配置, back after
    // a restart; the 生效值 column hides and comes back hidden like the others.
    void generating_the_whole_build_is_a_choice_kept_in_the_settings_file() {
        RealBuild b;
        auto* whole_build = find_widget<QCheckBox>(*b.m, "whole_build_box");
        QVERIFY(whole_build && !whole_build->isChecked());
        const auto generated = [&] {
            const auto header = b.h.work / "syscfg.h";
            b.h.ui.chooser_answers.push_back(QString::fromStdString(header.string()));
            b.m->generate_header();
            const auto bytes = read_file_bytes(header);
            return bytes ? *bytes : std::string();
        };
        const auto expected = [&](HeaderScope scope) {
            const auto collection =
                collect_header_entries(b.m->app_state().file_status, b.m->app_state().configurations, b.h.work.path(),
                                       HeaderForm::firmware, scope);
            return to_platform_line_endings(generate_header_content(collection.entries, HeaderForm::firmware));
        };
        header_form_box(*b.m)->setCurrentIndex(header_form_box(*b.m)->findData("firmware"));
        const std::string marked = generated();
        QCOMPARE(marked, expected(HeaderScope::marked_settings));

        whole_build->click();
        save_config_button(*b.m)->click();
        QVERIFY(b.h.work.read("velmora_manager_config.json").find("\"effective_header\": true") != std::string::npos);
        emit config_tree(*b.m)->horizontalHeader()->customContextMenuRequested(QPoint(5, 5));
        auto* menu = config_tree(*b.m)->horizontalHeader()->findChild<QMenu*>("config_tree_column_menu");
        QCOMPARE(menu->actions().size(), config_column_count);
        menu->actions()[effective_column]->trigger();
        QTRY_VERIFY(b.h.work.read("velmora_manager_config.json").find("\"config_tree_生效值\": 0") !=
                    std::string::npos);

        b.restart();
        whole_build = find_widget<QCheckBox>(*b.m, "whole_build_box");
        QVERIFY(whole_build->isChecked() && b.m->app_state().whole_build);
        QVERIFY(config_tree(*b.m)->isColumnHidden(effective_column));
        b.h.ui.calls.clear();
        const std::string whole = generated();
        QCOMPARE(whole, expected(HeaderScope::whole_build));
        QVERIFY(whole.find("#define MYNEWT_VAL_OS_TICKS_PER_SEC (128)") != std::string::npos);
        // No question, no warning: the chooser and the success box alone.
        QCOMPARE(b.h.ui.summary(),
                 (QStringList{"save||syscfg.h", "information|成功|文件已保存到: " +
                                                    QString::fromStdString((b.h.work / "syscfg.h").string())}));
        QVERIFY(whole != marked);
    }
};

QTEST_MAIN(BuildViewTests)
#include "build_view_tests.moc"
