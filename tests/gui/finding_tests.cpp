// Filtering the table, finding a setting in the whole tree, what a definition
// allows, and the question before unsaved work is lost, on the real controller.
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <map>

#include "gui/widgets/check_dialog.h"
#include "gui/widgets/config_table_rows.h"
#include "gui/widgets/dialog_placement.h"
#include "gui/widgets/file_list_rows.h"
#include "gui/widgets/find_dialog.h"
#include "gui/widgets/ui_texts.h"
#include "gui/widgets/value_edit_dialog.h"
#include "manager_harness.h"
#include "real_tree.h"
#include "text_amplifier.h"
#include "yml_fixtures.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

const char* const uart_yml =
    "syscfg.defs:\n"
    "    UART_BAUD:\n        description: 'Speed of the console port in bits per second.'\n        value: 115200\n"
    "        choices: [9600, 115200]\n"
    "    UART_PARITY:\n        description: 'Parity bit of the log port.'\n        value: 'none'\n"
    "    LOG_LEVEL:\n        description: 'How much the log says.'\n        value: 1\n        range: 0..4\n";

// A scanned tree of two files, the first shown.
struct Tree {
    ManagerHarness h;
    VelmoraManager* m = nullptr;

    // `settings`, when given, is the settings file the program finds;
    // `more` are further files by their relative paths.
    explicit Tree(const std::string& settings = {}, const std::map<std::string, std::string>& more = {}) {
        write_text(h.work / "uart/syscfg.yml", uart_yml);
        write_text(h.work / "log/syscfg.yml", yml_with_settings(3, "LOG"));
        for (const auto& [rel_path, text] : more) write_text(h.work / rel_path, text);
        if (!settings.empty()) h.work.write("velmora_manager_config.json", settings);
        m = &h.start();
        m->scan_files();
        if (!QTest::qWaitFor([&] { return m->running_job() != BackgroundJob::scan; }, 20000))
            qFatal("the scan did not finish");
        // The finder's conflicts come from the build's model, computed beside the window.
        if (!QTest::qWaitFor([&] { return !m->build_model_pending(); }, 20000)) qFatal("the build was not modelled");
    }
    void show_file(const std::string& rel_path) {
        for (int i = 0; i < file_tree(*m)->topLevelItemCount(); ++i)
            file_tree(*m)->topLevelItem(i)->setSelected(row_relative_path(file_tree(*m)->topLevelItem(i)) == rel_path);
        QTRY_COMPARE(m->app_state().current_yml.value_or(""), rel_path);
    }
    QStringList shown_names() const { return config_names(*m); }
    // The name of the table's current row; empty when there is none.
    QString current_name() const {
        const QModelIndex current = config_tree(*m)->currentIndex();
        return current.isValid() ? config_text(*m, current.row(), name_column) : QString();
    }
};

QStringList hits_of(const QTreeWidget* results) {
    QStringList hits;
    for (int i = 0; i < results->topLevelItemCount(); ++i)
        hits << results->topLevelItem(i)->text(0) + "@" + results->topLevelItem(i)->text(1);
    return hits;
}

QString summary_of(const FindDialog* finder) { return finder->findChild<QLabel*>("find_summary")->text(); }

// A finder whose searches wait until the test answers them, in any order.
struct ScriptedFinder {
    struct Search {
        std::string pattern;
        std::stop_token stop;
        FindDialog::Deliver deliver;
    };
    std::vector<Search> searches;
    QStringList activated;
    FindDialog dialog{nullptr, sources()};

    FindDialog::Sources sources() {
        FindDialog::Sources sources;
        sources.search = [this](const std::string& pattern, std::stop_token stop, FindDialog::Deliver deliver) {
            searches.push_back({pattern, std::move(stop), std::move(deliver)});
        };
        sources.setters = [](const std::string&) { return std::vector<SettingSetter>{}; };
        sources.activate = [this](const SettingHit& hit) { activated << QString::fromStdString(hit.name); };
        return sources;
    }
    // Answers the search made `number`th (from 0) with one hit per name.
    void answer(std::size_t number, const std::vector<std::string>& names) {
        std::vector<SettingHit> hits;
        for (const auto& name : names) {
            hits.emplace_back();
            hits.back().name = name;
            hits.back().rel_path = "a/syscfg.yml";
        }
        searches.at(number).deliver(
            FoundSettings(std::move(hits), [](const std::string&) { return std::vector<std::string>{}; }));
    }
};

// A tree of `files` alias amplifiers, all marked 必须: each file's setting has
// a description of thousands of control characters, and every file defines
// PLAIN, so each of its hits lists every file and is a conflict.
std::map<std::string, std::string> amplifier_files(int files) {
    std::map<std::string, std::string> tree;
    for (int i = 0; i < files; ++i)
        tree["amp" + std::to_string(i) + "/syscfg.yml"] =
            amplified_setting("AMP_" + std::to_string(i), "description", 2);
    return tree;
}

std::string all_required(const std::map<std::string, std::string>& files) {
    std::string statuses;
    for (const auto& [rel_path, text] : files)
        statuses += (statuses.empty() ? "\"" : ", \"") + rel_path + "\": \"必须\"";
    return "{\"file_status\": {" + statuses + "}}";
}

}  // namespace

class FindingTests : public QObject {
    Q_OBJECT

private slots:
    void the_filter_hides_rows_and_commands_leave_them_alone() {
        Tree t;
        t.show_file("uart/syscfg.yml");
        QTest::keyClicks(config_filter(*t.m), "uart");
        QCOMPARE(t.shown_names(), (QStringList{"UART_BAUD", "UART_PARITY"}));
        config_filter(*t.m)->setText("BITS PER");  // in the whole description, any case
        QCOMPARE(t.shown_names(), QStringList{"UART_BAUD"});
        config_filter(*t.m)->setText("none");  // the default
        QCOMPARE(t.shown_names(), QStringList{"UART_PARITY"});

        // Select everything, hidden rows too, and mark: only the shown row changes.
        config_tree(*t.m)->selectAll();
        t.m->mark_config_required();
        QCOMPARE(status_bar(*t.m)->text(), QString("已将 1 个配置项标记为配置"));
        QCOMPARE(stored_configurations(*t.m)["uart/syscfg.yml"].dump(),
                 std::string("{\"UART_PARITY\":{\"required\":true}}"));
        t.m->edit_selected_config();  // one shown row selected: the dialog opens for it
        auto* dialog = t.h.window->findChild<ValueEditDialog*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->name(), QString("UART_PARITY"));
        dialog->reject();

        // Escape clears the filter; another file keeps and applies the filter text.
        QTest::keyClick(config_filter(*t.m), Qt::Key_Escape);
        QCOMPARE(t.shown_names().size(), 3);
        config_filter(*t.m)->setText("log_2");
        t.show_file("log/syscfg.yml");
        QCOMPARE(t.shown_names(), QStringList{"LOG_2"});
    }

    void the_finder_lists_hits_and_goes_to_one() {
        Tree t;
        find_button(*t.m)->click();
        QVERIFY(find_dialog(*t.m) && find_dialog(*t.m)->isVisible());
        QTest::keyClicks(find_dialog(*t.m)->pattern(), "log");
        QTreeWidget* results = find_dialog(*t.m)->results();
        // Names first, in the scan's order; then the setting whose description mentions it.
        QTRY_COMPARE(hits_of(results),
                     (QStringList{"LOG_1@log/syscfg.yml", "LOG_2@log/syscfg.yml", "LOG_3@log/syscfg.yml",
                                  "LOG_LEVEL@uart/syscfg.yml", "UART_PARITY@uart/syscfg.yml"}));
        QCOMPARE(results->topLevelItem(4)->text(3), QString("定义于 1 个文件；描述: Parity bit of the log port."));
        QCOMPARE(summary_of(find_dialog(*t.m)), QString("找到 5 项"));

        emit results->itemActivated(results->topLevelItem(3), 0);
        QTRY_COMPARE(t.m->app_state().current_yml.value_or(""), std::string("uart/syscfg.yml"));
        QTRY_COMPARE(t.current_name(), QString("LOG_LEVEL"));
        QCOMPARE(file_tree(*t.m)->selectedItems().size(), 1);

        // A pattern past the limit the command keeps too is refused, not searched.
        find_dialog(*t.m)->pattern()->setText(QString(1001, 'l'));
        QTRY_COMPARE(summary_of(find_dialog(*t.m)), QString("查找内容过长：最多 1000 字节"));
        QCOMPARE(results->topLevelItemCount(), 0);
    }

    // Two boards define UART_BAUD; an app that defines nothing unconditionally
    // sets it and defines a conditional setting; a package whose syscfg.defs
    // cannot be read, and which is not listed, defines one too.
    void the_finder_tells_where_a_name_is_defined_set_and_conditional() {
        Tree t("{\"file_status\": {\"uart/syscfg.yml\": \"必须\", \"board/syscfg.yml\": \"必须\"}}",
               {{"board/syscfg.yml",
                 "syscfg.defs:\n    UART_BAUD:\n        value: 9600\n"
                 "syscfg.defs.BOOT:\n    BOOT_UART:\n        description: 'Port of the boot loader.'\n"},
                {"app/syscfg.yml",
                 "syscfg.vals:\n    UART_BAUD: 57600\nsyscfg.vals.!BOOT:\n    UART_BAUD: 9600\n"
                 "syscfg.defs.!BOOT:\n    APP_LOADER:\n        value: 1\n"},
                {"old/syscfg.yml", "syscfg.defs: [OLD]\nsyscfg.defs.BOOT:\n    OLD_LOADER:\n        value: 1\n"}});
        t.m->find_setting();
        FindDialog* finder = find_dialog(*t.m);
        QTreeWidget* results = finder->results();
        const auto notes = [&] {
            QStringList texts;
            for (int i = 0; i < results->topLevelItemCount(); ++i)
                texts << results->topLevelItem(i)->text(0) + ": " + results->topLevelItem(i)->text(3);
            return texts;
        };
        finder->pattern()->setText("uart_baud");
        QTRY_COMPARE(notes(), (QStringList{"UART_BAUD: ⚠ 冲突：2 个必须文件都定义了此名称；定义于 2 个文件",
                                           "UART_BAUD: ⚠ 冲突：2 个必须文件都定义了此名称；定义于 2 个文件"}));
        QCOMPARE(
            results->topLevelItem(0)->toolTip(3),
            QString(
                "定义于:\nboard/syscfg.yml\nuart/syscfg.yml\n\n必须文件中的定义:\nuart/syscfg.yml\nboard/syscfg.yml"));

        // The selected hit's values: the build defines UART_BAUD (the first
        // package's definition counts) and nothing of the build sets it.
        QCOMPARE(finder->setters_label()->text(), QString("设置此值的位置：选中一项后显示"));
        results->setCurrentItem(results->topLevelItem(1));
        QTreeWidget* setters = finder->setters();
        QCOMPARE(setter_rows(setters), QStringList{"✔ 生效|uart/syscfg.yml（默认值）|115200|"});
        // Marking files refreshes the notes and keeps the selection; a name
        // outside the build lists the tree's files that set it.
        t.show_file("board/syscfg.yml");
        t.m->set_file_status(FileStatus::optional);
        QTRY_COMPARE(notes(), (QStringList{"UART_BAUD: 定义于 2 个文件", "UART_BAUD: 定义于 2 个文件"}));
        QCOMPARE(results->currentItem(), results->topLevelItem(1));
        QCOMPARE(setter_rows(setters), QStringList{"✔ 生效|uart/syscfg.yml（默认值）|115200|"});
        t.show_file("uart/syscfg.yml");
        t.m->set_file_status(FileStatus::optional);
        QTRY_COMPARE(finder->setters_label()->text(), QString("设置此值的位置：2 个位置设置 UART_BAUD 的值"));
        QCOMPARE(results->currentItem(), results->topLevelItem(1));
        QCOMPARE(setter_rows(setters), (QStringList{"|app/syscfg.yml|57600|", "|app/syscfg.yml|9600|!BOOT"}));

        // Conditional settings: in listed files (the app is listed for the
        // values it sets), and in a file that is not listed.
        finder->pattern()->setText("loader");
        QTRY_COMPARE(notes(),
                     (QStringList{"APP_LOADER: 定义于 1 个文件；条件: !BOOT", "OLD_LOADER: 定义于 1 个文件；条件: BOOT",
                                  "BOOT_UART: 定义于 1 个文件；条件: BOOT；描述: Port of the boot loader."}));
        results->setCurrentItem(results->topLevelItem(2));
        QCOMPARE(finder->setters_label()->text(),
                 QString("设置此值的位置：没有文件设置 BOOT_UART 的值，使用其定义的默认值"));
        QCOMPARE(setters->topLevelItemCount(), 0);
        t.show_file("log/syscfg.yml");
        emit results->itemActivated(results->topLevelItem(2), 0);
        QTRY_COMPARE(t.m->app_state().current_yml.value_or(""), std::string("board/syscfg.yml"));
        QTRY_COMPARE(status_bar(*t.m)->text(), QString("BOOT_UART 定义于条件块 syscfg.defs.BOOT，表格中没有它的行"));
        emit results->itemActivated(results->topLevelItem(0), 0);
        QTRY_COMPARE(t.m->app_state().current_yml.value_or(""), std::string("app/syscfg.yml"));
        QTRY_COMPARE(status_bar(*t.m)->text(), QString("APP_LOADER 定义于条件块 syscfg.defs.!BOOT，表格中没有它的行"));
        emit results->itemActivated(results->topLevelItem(1), 0);
        QCOMPARE(status_bar(*t.m)->text(), QString("OLD_LOADER 定义于条件块 syscfg.defs.BOOT；此文件的 syscfg.defs "
                                                   "不是配置项的映射，所以不在文件列表中: old/syscfg.yml"));
        QVERIFY(t.h.ui.calls.isEmpty());
    }

    // Answers arrive in any order; only the newest search's is shown.
    void the_finder_shows_only_the_newest_search() {
        ScriptedFinder finder;
        finder.dialog.show();
        QLineEdit* pattern = finder.dialog.pattern();
        QTreeWidget* results = finder.dialog.results();
        QTest::keyClicks(pattern, "ua");
        QCOMPARE(finder.searches.size(), std::size_t{2});
        QVERIFY(finder.searches[0].stop.stop_requested());  // replaced: asked to stop
        QVERIFY(!finder.searches[1].stop.stop_requested());
        QVERIFY(finder.dialog.searching());
        QTRY_COMPARE(summary_of(&finder.dialog), QString("正在查找..."));  // a search that takes a while says so

        finder.answer(1, {"UART"});
        QCOMPARE(hits_of(results), QStringList{"UART@a/syscfg.yml"});
        QCOMPARE(summary_of(&finder.dialog), QString("找到 1 项"));
        finder.answer(0, {"U1", "U2"});  // late, and for an older pattern
        QCOMPARE(hits_of(results), QStringList{"UART@a/syscfg.yml"});
        QCOMPARE(summary_of(&finder.dialog), QString("找到 1 项"));

        // Enter before the hits arrive goes to the first of the newest pattern's hits.
        QTest::keyClick(pattern, 'r');
        QTest::keyClick(pattern, Qt::Key_Return);
        QVERIFY(finder.activated.isEmpty());
        QCOMPARE(hits_of(results), QStringList{"UART@a/syscfg.yml"});  // kept until the new hits arrive
        finder.answer(2, {"UART_BAUD", "UART"});
        QCOMPARE(finder.activated, QStringList{"UART_BAUD"});

        // Emptied while a search runs: the answer that comes after is dropped.
        QTest::keyClick(pattern, 't');
        pattern->clear();
        QVERIFY(!finder.dialog.searching());
        QCOMPARE(summary_of(&finder.dialog), QString("输入配置名的全部或一部分"));
        finder.answer(3, {"UART"});
        QCOMPARE(results->topLevelItemCount(), 0);
        QCOMPARE(summary_of(&finder.dialog), QString("输入配置名的全部或一部分"));
    }

    // Typing on a hostile tree returns at once and the hits of the last
    // pattern arrive, also when a rescan replaces the index meanwhile.
    void the_finder_searches_a_hostile_tree_while_the_window_goes_on() {
        const int files = 40;
        const auto amplifiers = amplifier_files(files);
        Tree t(all_required(amplifiers), amplifiers);
        t.m->find_setting();
        FindDialog* finder = find_dialog(*t.m);
        QTreeWidget* results = finder->results();
        for (const char key : std::string("plai")) {
            QTest::keyClick(finder->pattern(), key);
            QVERIFY(finder->searching());       // the keystroke did not wait for its hits
            QCoreApplication::processEvents();  // some earlier answers arrive between keystrokes
        }
        // The main window goes on meanwhile.
        t.show_file("amp7/syscfg.yml");
        QCOMPARE(t.shown_names(), (QStringList{"AMP_7", "PLAIN"}));
        QTRY_VERIFY(!finder->searching());
        QCOMPARE(results->topLevelItemCount(), files);
        QCOMPARE(summary_of(finder), QString("找到 %1 项").arg(files));
        for (int i = 0; i < files; ++i) QCOMPARE(results->topLevelItem(i)->text(0), QString("PLAIN"));
        QCOMPARE(results->topLevelItem(0)->text(3),
                 QString("⚠ 冲突：%1 个必须文件都定义了此名称；定义于 %1 个文件").arg(files));

        // A rescan replaces the index while a search reads the old one; the
        // hits shown are the newest pattern's, from the new index.
        write_text(t.h.work / "late/syscfg.yml", "syscfg.defs:\n    AMP_LATE:\n        value: 1\n");
        finder->pattern()->setText("amp_");
        t.m->scan_files();
        finder->pattern()->setText("amp_la");
        QTRY_VERIFY(t.m->running_job() != BackgroundJob::scan && !finder->searching());
        QCOMPARE(hits_of(results), QStringList{"AMP_LATE@late/syscfg.yml"});
        QCOMPARE(summary_of(finder), QString("找到 1 项"));
    }

    void a_value_outside_the_definition_asks_before_it_is_kept() {
        Tree t;
        t.show_file("uart/syscfg.yml");
        const int baud = 0;
        QVERIFY(config_cell(*t.m, baud, name_column).data(Qt::ToolTipRole).toString().contains("可选值: 9600, 115200"));
        for (bool keep : {false, true}) {
            choose_config_row(*t.m, baud);
            t.m->edit_selected_config();
            auto* dialog = t.h.window->findChild<ValueEditDialog*>();
            QCOMPARE(dialog->findChild<QLabel*>("value_rules_label")->text(), QString("可选值: 9600, 115200"));
            // The choices are offered while typing; any text can still be typed.
            QCompleter* choices = dialog->entry()->completer();
            QVERIFY(choices);
            choices->setCompletionPrefix("152");
            QCOMPARE(choices->currentCompletion(), QString("115200"));
            dialog->entry()->setText("4800");
            t.h.ui.question_answers.push_back(keep);
            dialog->findChild<QPushButton*>("value_save_button")->click();
            QCOMPARE(t.h.ui.calls.last().kind, QString("question"));
            QVERIFY(t.h.ui.calls.last().text.contains("允许: 9600, 115200"));
            QVERIFY(!t.h.ui.calls.last().default_answer);  // Enter keeps editing
            QCOMPARE(config_text(*t.m, baud, override_column), keep ? QString("4800") : QString());
            if (!keep) {
                QVERIFY(dialog->isVisible());  // left open for a correction
                dialog->reject();
            }
            QTRY_VERIFY(!t.h.window->findChild<ValueEditDialog*>());
        }
        // Generation asks once, listing the value: 取消 writes nothing and
        // goes to the value's row, 继续 writes it as typed.
        t.m->mark_config_required();
        file_tree(*t.m)->topLevelItem(1)->setSelected(true);
        t.m->set_file_status(FileStatus::required);
        t.show_file("log/syscfg.yml");
        const auto header = t.h.work / "syscfg.h";
        for (bool go_on : {false, true}) {
            t.h.ui.calls.clear();
            t.h.ui.question_answers.push_back(go_on);
            if (go_on) t.h.ui.chooser_answers.push_back(QString::fromStdString(header.string()));
            t.m->generate_header();
            QCOMPARE(t.h.ui.calls[0].kind, QString("continue question"));
            QVERIFY(t.h.ui.calls[0].text.contains("UART_BAUD (uart/syscfg.yml): 4800，允许: 9600, 115200"));
            QCOMPARE(std::filesystem::exists(header), go_on);
            if (!go_on) {
                QCOMPARE(t.h.ui.calls.size(), 1);
                QTRY_COMPARE(t.m->app_state().current_yml.value_or(""), std::string("uart/syscfg.yml"));
                QTRY_COMPARE(t.current_name(), QString("UART_BAUD"));
                QVERIFY(config_tree(*t.m)->selectionModel()->isRowSelected(config_tree(*t.m)->currentIndex().row()));
                QVERIFY(config_tree(*t.m)->viewport()->rect().intersects(
                    config_tree(*t.m)->visualRect(config_tree(*t.m)->currentIndex())));
            }
        }
        QCOMPARE(t.h.ui.calls.last().title, QString("成功"));
    }

    // Enter on the open list of choices takes the choice and leaves the
    // dialog open; the next Enter saves.
    void enter_on_the_open_choices_only_takes_one() {
        Tree t;
        t.show_file("uart/syscfg.yml");
        choose_config_row(*t.m, 0);
        t.m->edit_selected_config();
        auto* dialog = t.h.window->findChild<ValueEditDialog*>();
        QLineEdit* entry = dialog->entry();
        QTest::keyClick(entry, Qt::Key_Down);  // the whole list
        QAbstractItemView* list = entry->completer()->popup();
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(entry->text(), QString("9600"));
        QVERIFY(!list->isVisible());
        QVERIFY(dialog->isVisible());
        QCOMPARE(config_text(*t.m, 0, override_column), QString());
        QTest::keyClick(entry, Qt::Key_Return);
        QTRY_VERIFY(!t.h.window->findChild<ValueEditDialog*>());
        QCOMPARE(config_text(*t.m, 0, override_column), QString("9600"));
    }

    // The values of a hit keep six rows in sight however small the finder,
    // and share its height with the hits as the user drags their border.
    void the_finder_keeps_room_for_the_values() {
        Tree t("{\"file_status\": {\"uart/syscfg.yml\": \"必须\"}}");
        t.m->find_setting();
        FindDialog* finder = find_dialog(*t.m);
        finder->pattern()->setText("uart_baud");
        QTRY_COMPARE(finder->results()->topLevelItemCount(), 1);
        finder->results()->setCurrentItem(finder->results()->topLevelItem(0));
        QTreeWidget* setters = finder->setters();
        QCOMPARE(setters->topLevelItemCount(), 1);
        const int row_height = setters->visualItemRect(setters->topLevelItem(0)).height();
        QVERIFY(row_height > 0);
        finder->resize(finder->width(), 100);
        QTRY_VERIFY(setters->viewport()->height() >= 6 * row_height);

        finder->resize(finder->width(), 700);
        auto* panes = finder->findChild<QSplitter*>("find_panes");
        QVERIFY(panes && panes->isAncestorOf(finder->results()) && panes->isAncestorOf(setters));
        QTRY_VERIFY(panes->sizes().size() == 2 && panes->sizes()[0] > 0);
        const int hits_before = finder->results()->height();
        const int values_before = setters->height();
        panes->setSizes({panes->sizes()[0] - 100, panes->sizes()[1] + 100});
        QTRY_COMPARE(setters->height(), values_before + 100);
        QTRY_COMPARE(finder->results()->height(), hits_before - 100);
    }

    void the_check_window_lists_problems_and_goes_to_them() {
        // The build in memory is judged: uart is marked required with an out-of-range value.
        Tree t(
            "{\"file_status\": {\"uart/syscfg.yml\": \"必须\"}, \"configurations\": {\"uart/syscfg.yml\": "
            "{\"LOG_LEVEL\": {\"required\": true, \"value\": \"7\"}}}}");
        // A package with a restriction alone sets nothing and is not listed.
        write_text(t.h.work / "restricted/syscfg.yml", "syscfg.restrictions:\n    - 'NOWHERE'\n");
        check_button(*t.m)->click();
        QVERIFY(busy_dialog(*t.m));  // the tree is read behind the busy dialog
        QTRY_VERIFY(check_dialog(*t.m));
        QVERIFY(!busy_dialog(*t.m));
        CheckDialog* dialog = check_dialog(*t.m);
        QCOMPARE(dialog->windowTitle(), QString("检查 — 1 个错误，1 个警告"));
        QTreeWidget* problems = dialog->problems();
        QCOMPARE(problems->topLevelItemCount(), 2);
        QTreeWidgetItem* error = problems->topLevelItem(0);  // errors first
        QCOMPARE(error->text(0), QString("错误"));
        QCOMPARE(error->text(4), QString("值 7，允许: 0..4"));
        QCOMPARE(problems->topLevelItem(1)->text(4), QString("目录树中没有定义: NOWHERE"));

        // Sorting by file puts restricted/ first; the filter keeps one kind.
        problems->sortByColumn(2, Qt::AscendingOrder);
        QCOMPARE(problems->topLevelItem(0)->text(2), QString("restricted/syscfg.yml"));
        dialog->kind_filter()->setCurrentIndex(dialog->kind_filter()->findText("修改值不在允许范围 (1)"));
        QVERIFY(problems->topLevelItem(0)->isHidden());
        QVERIFY(!problems->topLevelItem(1)->isHidden());

        // A file outside the list is explained, not blamed on an old scan.
        emit problems->itemActivated(problems->topLevelItem(0), 0);
        QCOMPARE(t.h.ui.calls.last().kind, QString("information"));
        QCOMPARE(t.h.ui.calls.last().text,
                 QString("此文件没有配置项，也不设置任何值，所以不在文件列表中: restricted/syscfg.yml"));
        emit problems->itemActivated(problems->topLevelItem(1), 0);
        QTRY_COMPARE(t.current_name(), QString("LOG_LEVEL"));
    }

    // A problem in a file the mark filter hides, in a row the table's filter
    // hides: both filters are cleared and named, and the window, placed over
    // the table, moves off the row it went to.
    void a_jump_from_the_check_shows_what_the_filters_hid() {
        Tree t(
            "{\"file_status\": {\"uart/syscfg.yml\": \"必须\"}, \"configurations\": {\"uart/syscfg.yml\": "
            "{\"LOG_LEVEL\": {\"required\": true, \"value\": \"7\"}}}}");
        t.show_file("log/syscfg.yml");
        config_filter(*t.m)->setText("parity");
        file_mark_filter(*t.m)->setCurrentIndex(file_mark_filter(*t.m)->findText("仅可选"));
        check_button(*t.m)->click();
        QTRY_VERIFY(check_dialog(*t.m));
        CheckDialog* dialog = check_dialog(*t.m);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QRect table =
            QRect(config_tree(*t.m)->viewport()->mapToGlobal(QPoint(0, 0)), config_tree(*t.m)->viewport()->size());
        dialog->setGeometry(QRect(table.topLeft(), QSize(std::min(table.width(), 600), 220)));

        QTreeWidget* problems = dialog->problems();
        QCOMPARE(problems->topLevelItem(0)->text(3), QString("LOG_LEVEL"));
        emit problems->itemActivated(problems->topLevelItem(0), 0);
        QTRY_COMPARE(t.current_name(), QString("LOG_LEVEL"));
        QCOMPARE(t.m->app_state().current_yml.value_or(""), std::string("uart/syscfg.yml"));
        QCOMPARE(file_tree(*t.m)->selected_paths(), std::vector<std::string>{"uart/syscfg.yml"});
        QCOMPARE(file_mark_filter(*t.m)->currentText(), QString("全部文件"));
        QCOMPARE(config_filter(*t.m)->text(), QString());
        QCOMPARE(status_bar(*t.m)->text(), QString("已清除隐藏它的筛选：文件标记筛选「仅可选」、配置项筛选「parity」"));
        const QRect row = shown_row_on_screen(*config_tree(*t.m), config_tree(*t.m)->currentIndex());
        QVERIFY(QRect(table.topLeft(), QSize(std::min(table.width(), 600), 220)).intersects(row));  // it was over it
        QVERIFY2(!dialog->frameGeometry().intersects(row), qPrintable(QString("dialog %1,%2 %3x%4 over row at %5")
                                                                          .arg(dialog->frameGeometry().x())
                                                                          .arg(dialog->frameGeometry().y())
                                                                          .arg(dialog->width())
                                                                          .arg(dialog->height())
                                                                          .arg(row.y())));

        // With nothing hidden, a jump says only what the file's load says.
        emit problems->itemActivated(problems->topLevelItem(0), 0);
        QTRY_VERIFY(status_bar(*t.m)->text().startsWith("加载了 "));
    }

    // The window lists what the check finds in the marks and values in
    // memory: nothing for a legal build of a real tree, and exactly the one
    // problem of a stored value outside its range. Every other planted fault
    // is the core's to find (definition_rules_tests).
    void the_check_window_agrees_with_the_command_on_a_real_tree() {
        const auto problems_for =
            [](const std::function<void(const std::filesystem::path&, nlohmann::ordered_json&)>& plant) {
                ManagerHarness h;
                auto settings = real_tree_settings();
                write_real_tree(h.work.path());
                if (plant) plant(h.work.path(), settings);
                h.work.write("velmora_manager_config.json", settings.dump());
                VelmoraManager& m = h.start();
                m.scan_files();
                if (!QTest::qWaitFor([&] { return !m.running_job(); }, 20000)) qFatal("the scan did not finish");
                check_button(m)->click();
                if (!QTest::qWaitFor([&] { return check_dialog(m) != nullptr; }, 20000))
                    qFatal("the check did not finish");
                QStringList rows;
                QTreeWidget* list = check_dialog(m)->problems();
                for (int index = 0; index < list->topLevelItemCount(); ++index)
                    rows << list->topLevelItem(index)->text(0) + " " + list->topLevelItem(index)->text(1) + " " +
                                list->topLevelItem(index)->text(2);
                return rows;
            };
        QCOMPARE(problems_for({}), QStringList());
        const auto faults = planted_faults();
        const auto fault = std::find_if(faults.begin(), faults.end(),
                                        [](const PlantedFault& one) { return one.kind == "value_outside"; });
        QVERIFY(fault != faults.end());
        QCOMPARE(problems_for(fault->plant),
                 QStringList{"错误 " + problem_kind_text(*problem_kind_named(fault->kind)) + " kernel/os/syscfg.yml"});
    }

    void a_cancelled_edit_leaves_nothing_unsaved() {
        Tree t;
        t.show_file("uart/syscfg.yml");
        choose_config_row(*t.m, 1);
        t.m->edit_selected_config();
        auto* dialog = t.h.window->findChild<ValueEditDialog*>();
        QVERIFY(dialog);
        dialog->findChild<QPushButton*>("value_cancel_button")->click();
        QTRY_VERIFY(!t.h.window->findChild<ValueEditDialog*>());
        QCOMPARE(t.h.window->windowTitle(), ui_text::window_title);
        QVERIFY(t.m->confirm_close());
        QVERIFY(t.h.ui.calls.isEmpty());
    }

    void the_file_list_narrows_to_marked_files() {
        Tree t;
        const auto shown = [&] {
            QStringList paths;
            for (int i = 0; i < file_tree(*t.m)->topLevelItemCount(); ++i)
                if (!file_tree(*t.m)->topLevelItem(i)->isHidden())
                    paths << QString::fromStdString(row_relative_path(file_tree(*t.m)->topLevelItem(i)));
            return paths;
        };
        auto* filter = t.h.window->findChild<QComboBox*>("file_mark_filter");
        filter->setCurrentIndex(filter->findText("仅必须"));
        QCOMPARE(shown(), QStringList());
        filter->setCurrentIndex(filter->findText("全部文件"));
        t.show_file("uart/syscfg.yml");
        t.m->set_file_status(FileStatus::required);
        filter->setCurrentIndex(filter->findText("仅必须"));
        QCOMPARE(shown(), QStringList{"uart/syscfg.yml"});
        filter->setCurrentIndex(filter->findText("仅可选"));
        QCOMPARE(shown(), QStringList());
        filter->setCurrentIndex(filter->findText("必须和可选"));
        QCOMPARE(shown(), QStringList{"uart/syscfg.yml"});
    }

    void closing_with_unsaved_marks_asks_first() {
        Tree t;
        QCOMPARE(t.h.window->windowTitle(), QString("Velmora Configuration Manager v1.0.1"));
        QVERIFY(t.m->confirm_close());  // nothing to lose: no question
        QVERIFY(t.h.ui.calls.isEmpty());

        file_tree(*t.m)->topLevelItem(0)->setSelected(true);
        t.m->set_file_status(FileStatus::required);
        QCOMPARE(t.h.window->windowTitle(), QString("Velmora Configuration Manager v1.0.1 *"));
        t.h.ui.save_answers = {SaveChoice::cancel, SaveChoice::discard};
        QVERIFY(!t.m->confirm_close());
        QCOMPARE(t.h.ui.calls.last().kind, QString("save question"));
        QVERIFY(t.m->confirm_close());
        QVERIFY(!std::filesystem::exists(t.h.work / "velmora_manager_config.json"));

        t.h.ui.save_answers = {SaveChoice::save};
        QVERIFY(t.m->confirm_close());
        QVERIFY(t.h.work.read("velmora_manager_config.json").find("必须") != std::string::npos);
        QCOMPARE(t.h.window->windowTitle(), QString("Velmora Configuration Manager v1.0.1"));

        // Marking back to what was saved leaves nothing to lose.
        t.m->set_file_status(FileStatus::unset);
        t.m->set_file_status(FileStatus::required);
        QVERIFY(t.m->confirm_close());
    }
};

QTEST_MAIN(FindingTests)
#include "finding_tests.moc"
