// The main window, the settings file and column widths on the real controller.
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

// moc misreads raw string literals: the JSON texts below are plain literals.

#include "child_process.h"
#include "common/file_writing.h"
#include "common/text_file.h"
#include "manager_harness.h"
#include "state/settings_file.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Drives the real controller through its widgets and checks what the user sees, what the state
// holds and what reaches the settings file. Each test makes its own ManagerHarness, writes a
// settings file first if it needs one, then calls start(), which reads that file. Dialogs are not
// shown but recorded in h.ui.calls, and printed lines are collected in h.output. Width saves
// finish later than the click that asks for them, so tests poll the file or the output before
// judging it.
const QString build_file_tree_line = "[DEBUG] 应用文件树列宽: {'#0': 200, '路径': 300, '状态': 80, '配置项数': 80}";
const QString build_config_tree_line =
    "[DEBUG] 应用配置树列宽: {'名称': 200, '描述': 350, '默认值': 100, '是否配置': 120, '修改值': 100, '生效值': 100}";

// Sizes come by logical index, the order the columns were defined in, and a hidden column counts
// as 0.
QList<int> column_widths(const QHeaderView* headings) {
    QList<int> widths;
    for (int i = 0; i < headings->count(); ++i) widths << headings->sectionSize(i);
    return widths;
}

// Left edge of a widget in window coordinates.
int window_x(QWidget* widget) { return widget->mapTo(widget->window(), QPoint(0, 0)).x(); }

// Rows are put straight into the list, without a scan, so a test needs no files on disk. The tree
// owns the item and deletes it, which is why callers only keep plain pointers.
QTreeWidgetItem* add_row(QTreeWidget* tree, const QString& text) {
    auto* item = new QTreeWidgetItem(tree, QStringList{text});
    return item;
}

// A click is a press and a release, and the release is what makes the controller record and save
// widths. Callers pass a list's viewport, or its heading's, because that is the widget the mouse
// events go to.
void left_click(QWidget* area, QPoint at = QPoint(5, 5)) { QTest::mouseClick(area, Qt::LeftButton, {}, at); }

// The settings file's widths as they stand; null while the file is absent or
// unreadable. Width saves run off the event loop, so tests wait for them.
Json stored_widths(const WorkingDirectory& work) {
    // Parsing without exceptions gives a discarded value for broken text, which is no object and
    // so ends as null. A null has size 0 and equals no number, so a polling caller just tries
    // again.
    const auto document = Json::parse(work.read("velmora_manager_config.json"), nullptr, false);
    return document.is_object() && document.contains("column_widths") ? document["column_widths"] : Json();
}

}  // namespace

// No test relies on another: settings file, window and controller belong to the harness of the
// test at hand, and go with it. References such as m are valid only until h.manager is reset.
class AppShellTests : public QObject {
    Q_OBJECT

private slots:
    // Every control fits a 1024×640 window: what gives way is text, not buttons.
    void the_window_fits_a_small_screen() {
        ManagerHarness h;
        h.start();
        // The minimum size hint is the smallest size the layout accepts, whatever size the window
        // has now. On failure the measured size is printed, so that one can see which direction
        // grew.
        const QSize smallest = h.window->minimumSizeHint();
        QVERIFY2(smallest.width() <= 1024 && smallest.height() <= 640,
                 qPrintable(QString("%1x%2").arg(smallest.width()).arg(smallest.height())));
    }

    void starts_with_defaults_without_a_settings_file() {
        ManagerHarness h;
        auto& m = h.start();
        QCOMPARE(h.window->windowTitle(), QString("Velmora Configuration Manager v1.0.1"));
        QCOMPARE(status_bar(m)->text(), QString("就绪 | Velmora Manager v1.0.1"));
        QCOMPARE(toggle_button(m)->text(), QString("◀ 收起左侧"));
        QCOMPARE(dir_label(m)->text(), QString::fromStdString(h.work.path().string()));
        QCOMPARE(current_file_label(m)->text(), QString("未选择文件"));
        QCOMPARE(file_tree(m)->topLevelItemCount(), 0);
        QCOMPARE(config_row_count(m), 0);
        QVERIFY(stored_file_status(m).empty() && stored_configurations(m).empty() &&
                m.app_state().column_widths.empty());
        QVERIFY(m.app_state().left_panel_visible && !m.app_state().is_header_mode &&
                m.running_job() != BackgroundJob::scan);
        QVERIFY(!m.app_state().current_yml && !m.app_state().current_header_file);
        QCOMPARE(m.app_state().config_file, std::string("velmora_manager_config.json"));
        QCOMPARE(main_container(m)->count(), 2);
        QVERIFY(h.window->windowState() & Qt::WindowMaximized);
        QCOMPARE(column_widths(file_tree(m)->header()), (QList<int>{200, 300, 80, 80}));
        QCOMPARE(column_widths(config_tree(m)->horizontalHeader()), (QList<int>{200, 350, 100, 120, 100, 100}));
        // The two tree lines are printed at every start, whether a settings file exists or not;
        // the third stands alone only when there is none. Tests that start with a file skip the
        // first two with mid(2).
        QCOMPARE(h.output.lines(), (QStringList{build_file_tree_line, build_config_tree_line,
                                                "[DEBUG] 没有保存的列宽数据，使用默认值"}));
        QVERIFY(h.ui.calls.isEmpty());
        // Starting only reads: the settings file first appears with a save, of widths or of the
        // whole state.
        QVERIFY(!std::filesystem::exists(h.work / "velmora_manager_config.json"));
    }

    void the_lists_are_built_as_the_window_shows_them() {
        ManagerHarness h;
        auto& m = h.start();
        QCOMPARE(file_tree(m)->headerItem()->text(0), QString("文件名"));
        QCOMPARE(file_tree(m)->headerItem()->text(3), QString("配置项数"));
        QCOMPARE(config_tree(m)->model()->headerData(3, Qt::Horizontal).toString(), QString("是否配置 (双击切换)"));
        QCOMPARE(config_tree(m)->model()->headerData(4, Qt::Horizontal).toString(), QString("修改值 (双击编辑)"));
        // The file list is a tree and the settings list a table, so the shared rules are checked
        // through their common base class, with each list's horizontal heading beside it.
        const std::pair<QAbstractItemView*, QHeaderView*> lists[] = {
            {file_tree(m), file_tree(m)->header()}, {config_tree(m), config_tree(m)->horizontalHeader()}};
        for (const auto& [list, headings] : lists) {
            QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
            QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
            // Headings cannot be dragged elsewhere; the last column fills the list.
            QVERIFY(!headings->sectionsMovable());
            QVERIFY(headings->stretchLastSection());
        }
        QCOMPARE(file_tree(m)->visualItemRect(add_row(file_tree(m), "row")).height(), 45);
        QCOMPARE(config_tree(m)->verticalHeader()->defaultSectionSize(), 45);
        QCOMPARE(file_menu(m)->actions().size(), 3);
        QCOMPARE(file_menu(m)->actions()[0]->text(), QString("标记为必须"));
        QCOMPARE(file_menu(m)->actions()[1]->text(), QString("标记为可选"));
        QCOMPARE(file_menu(m)->actions()[2]->text(), QString("清除标记"));
        QVERIFY(!file_menu(m)->isTearOffEnabled());
        QCOMPARE(file_tree(m)->textElideMode(), Qt::ElideMiddle);
    }

    void standard_buttons_speak_chinese() {
        ManagerHarness h;
        h.start();
        QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
        // A translated button may carry its shortcut after the word, as in 是(&Y), so for these two
        // only the beginning is compared.
        QVERIFY2(buttons.button(QDialogButtonBox::Yes)->text().startsWith("是"), qPrintable(buttons.button(QDialogButtonBox::Yes)->text()));
        QVERIFY(buttons.button(QDialogButtonBox::No)->text().startsWith("否"));
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QString("取消"));
    }

    void title_rows_read_left_to_right() {
        ManagerHarness h;
        auto& m = h.start();
        // Left edges are compared in window coordinates, because the widgets sit in different
        // frames and their own positions would not be comparable.
        QVERIFY(window_x(choose_directory_button(m)) < window_x(scan_files_button(m)));
        // The frame is found by its object name but the label by type alone, so the title has to
        // be the label found first. Another label put before it in this frame would be compared
        // instead.
        auto* left_title = left_frame(m)->findChild<QFrame*>("left_top_frame")->findChild<QLabel*>();
        QCOMPARE(left_title->text(), QString("SysCfg.yml 文件列表"));
        QVERIFY(window_x(left_title) < window_x(choose_directory_button(m)));

        auto* right_title = right_frame(m)->findChild<QFrame*>("right_top_frame")->findChild<QLabel*>();
        QCOMPARE(right_title->text(), QString("配置编辑器"));
        QVERIFY(window_x(toggle_button(m)) < window_x(right_title));
        QVERIFY(window_x(right_title) < window_x(generate_header_button(m)));
        QVERIFY(window_x(generate_header_button(m)) < window_x(save_config_button(m)));
        QVERIFY(window_x(save_config_button(m)) < window_x(load_header_button(m)));
        QVERIFY(window_x(left_frame(m)) < window_x(right_frame(m)));
        // Extra width goes to the panes one to two.
        QCOMPARE(left_frame(m)->sizePolicy().horizontalStretch(), 1);
        QCOMPARE(right_frame(m)->sizePolicy().horizontalStretch(), 2);
    }

    void toggling_twice_restores_the_left_pane_unchanged() {
        ManagerHarness h;
        auto& m = h.start();
        auto* first = add_row(file_tree(m), "a");
        auto* second = add_row(file_tree(m), "b");
        second->setSelected(true);

        toggle_button(m)->click();
        QCOMPARE(status_bar(m)->text(), QString("左侧面板已隐藏"));
        QCOMPARE(toggle_button(m)->text(), QString("▶ 展开左侧"));
        QVERIFY(!m.app_state().left_panel_visible);
        // Hiding takes the frame out of the splitter, not just out of sight: the count falls from
        // 2 to 1, so the right pane is the only one left to share the width.
        QCOMPARE(main_container(m)->count(), 1);
        QVERIFY(!left_frame(m)->isVisible());

        toggle_button(m)->click();
        QCOMPARE(status_bar(m)->text(), QString("左侧面板已显示"));
        QCOMPARE(toggle_button(m)->text(), QString("◀ 收起左侧"));
        QVERIFY(m.app_state().left_panel_visible);
        QCOMPARE(main_container(m)->count(), 2);
        // Putting the frame back must restore its place as well as its presence: at index 0 it is
        // left of the editor again, and its stretch of 1 keeps the one to two split.
        QCOMPARE(main_container(m)->indexOf(left_frame(m)), 0);
        QCOMPARE(left_frame(m)->sizePolicy().horizontalStretch(), 1);
        QVERIFY(left_frame(m)->isVisible());
        QCOMPARE(file_tree(m)->topLevelItemCount(), 2);
        // Rows and selection survive because the same list widget comes back; a rebuilt list would
        // have lost both, and the pointers kept above with it.
        QVERIFY(!first->isSelected() && second->isSelected());
    }

    void a_hidden_left_pane_is_restored_at_start() {
        ManagerHarness h;
        h.work.write("velmora_manager_config.json", "{\"left_panel_visible\": false}");
        auto& m = h.start();
        QVERIFY(!m.app_state().left_panel_visible);
        QCOMPARE(main_container(m)->count(), 1);
        QCOMPARE(toggle_button(m)->text(), QString("▶ 展开左侧"));
        QCOMPARE(status_bar(m)->text(), QString("配置已加载"));
        // An empty map after 从配置文件加载列宽 tells a file without widths from no file at all, where that
        // line is missing.
        QCOMPARE(h.output.lines().mid(2), (QStringList{"[DEBUG] 从配置文件加载列宽: {}",
                                                       "[DEBUG] 没有保存的列宽数据，使用默认值"}));
    }

    void stored_settings_are_taken_over() {
        ManagerHarness h;
        const auto elsewhere = h.work / "project";
        // The unknown member must not stand in the way: everything else is taken over and no
        // dialog appears.
        h.work.write("velmora_manager_config.json",
                     "{\"file_status\": {\"a/syscfg.yml\": \"必须\"}, \"configurations\": {\"a/syscfg.yml\": {\"X\": {\"required\": true}}},\n"
                     "                         \"scan_directory\": \"" + elsewhere.string() + "\", \"unknown\": 1}");
        auto& m = h.start();
        QCOMPARE(stored_file_status(m).dump(), std::string("{\"a/syscfg.yml\":\"必须\"}"));
        QVERIFY(stored_configurations(m)["a/syscfg.yml"]["X"]["required"] == Json(true));
        QCOMPARE(m.app_state().scan_directory, elsewhere);
        QCOMPARE(dir_label(m)->text(), QString::fromStdString(elsewhere.string()));
        QCOMPARE(status_bar(m)->text(), QString("配置已加载"));
        QVERIFY(h.ui.calls.isEmpty());
    }

    void stored_widths_are_applied_at_start() {
        ManagerHarness h;
        // Two of the four entries fit a column and a whole number. "other" names no column, and
        // 1.5 is no whole number, so 状态 stays at its default of 80.
        h.work.write("velmora_manager_config.json",
                     "{\"column_widths\": {\"config_tree_修改值\": 140, \"file_tree_#0\": 250, \"other\": 9, \"file_tree_状态\": 1.5}}");
        auto& m = h.start();
        QCOMPARE(column_widths(file_tree(m)->header()), (QList<int>{250, 300, 80, 80}));
        QCOMPARE(column_widths(config_tree(m)->horizontalHeader()), (QList<int>{200, 350, 100, 120, 140, 100}));
        const QString map = "{'config_tree_修改值': 140, 'file_tree_#0': 250, 'other': 9, 'file_tree_状态': 1.5}";
        // The map is printed as stored, unusable entries included, but only the two columns really
        // set get a line of their own. The file list's line comes first although the file names
        // the settings list's column first.
        QCOMPARE(h.output.lines(), (QStringList{build_file_tree_line, build_config_tree_line,
                                                "[DEBUG] 从配置文件加载列宽: " + map,
                                                "[DEBUG] 开始应用列宽: " + map,
                                                "[DEBUG] 设置文件树文件名列宽: 250",
                                                "[DEBUG] 设置配置树修改值列宽: 140",
                                                "[DEBUG] 列宽应用完成"}));
    }

    void load_failures_warn_and_keep_the_defaults() {
        struct Case {
            const char* bytes;
            const char* cause;
        };
        // Three ways to fail: text that ends before its outer brace is closed, sound JSON behind a
        // byte-order mark, and sound JSON whose top level is an array.
        const Case cases[] = {
            {"{\"file_status\": {\"a\": \"必须\"}", "parse error"},
            {"\xEF\xBB\xBF{\"file_status\": {\"a\": \"必须\"}}", "byte-order mark"},
            {"[]", "not an object"},
        };
        for (const auto& c : cases) {
            ManagerHarness h;
            h.work.write("velmora_manager_config.json", c.bytes);
            auto& m = h.start();
            QCOMPARE(h.ui.calls.size(), 1);
            QCOMPARE(h.ui.calls[0].kind, QString("warning"));
            QCOMPARE(h.ui.calls[0].title, QString("警告"));
            QVERIFY2(h.ui.calls[0].text.startsWith("加载配置失败: ") && h.ui.calls[0].text.contains(c.cause),
                     qPrintable(h.ui.calls[0].text));
            QVERIFY(stored_file_status(m).empty());
            QCOMPARE(status_bar(m)->text(), QString("就绪 | Velmora Manager v1.0.1"));
            // A file that cannot be loaded stays byte for byte as it was, so its owner can still
            // repair it.
            QCOMPARE(h.work.read("velmora_manager_config.json"), std::string(c.bytes));
        }
    }

    void a_scan_directory_that_is_no_text_keeps_what_came_before() {
        ManagerHarness h;
        // Members are taken in turn until one fails. The marks and configurations before
        // scan_directory are kept, while the widths and the hidden left pane after it never reach
        // the state, which goes on with its defaults.
        h.work.write("velmora_manager_config.json",
                     "{\"file_status\": {\"a\": \"可选\"}, \"configurations\": {\"a\": {}}, \"scan_directory\": 5,\n"
                     "                         \"column_widths\": {\"config_tree_描述\": 400, \"x\": 1}, \"left_panel_visible\": false}");
        auto& m = h.start();
        QCOMPARE(h.ui.summary(), QStringList{"warning|警告|加载配置失败: \"scan_directory\" is not a text"});
        QCOMPARE(stored_file_status(m).size(), 1u);
        QCOMPARE(stored_configurations(m).size(), 1u);
        QCOMPARE(m.app_state().scan_directory, h.work.path());
        QVERIFY(m.app_state().column_widths.empty());
        QVERIFY(m.app_state().left_panel_visible);
        QCOMPARE(status_bar(m)->text(), QString("就绪 | Velmora Manager v1.0.1"));

        // The stored widths never reached memory; a click on a list merges its
        // widths into them instead of replacing them.
        left_click(file_tree(m)->viewport());
        // Six is the four widths of the file list plus the two already in the file, config_tree_描述
        // and x. A save that replaced the map would leave four.
        QTRY_COMPARE(stored_widths(h.work).size(), 6u);
        // The wait above has to come first: reading a missing key from a constant Json is not
        // allowed, and only the finished save guarantees file_tree_#0.
        const auto stored = stored_widths(h.work);
        QVERIFY(stored["config_tree_描述"] == Json(400) && stored["x"] == Json(1) && stored["file_tree_#0"] == Json(200));
    }

    void save_config_writes_the_state_and_reports() {
        ManagerHarness h;
        h.work.write("velmora_manager_config.json",
                     "{\"unknown\": [1], \"file_status\": {\"x/syscfg.yml\": \"必须\"}, \"left_panel_visible\": true}");
        auto& m = h.start();
        // Toggling changes the state but not the file, so the false in the expected text can only
        // come from the save below.
        m.toggle_left_panel();
        save_config_button(m)->click();
        QCOMPARE(h.ui.summary(), QStringList{"information|成功|配置已保存"});
        QCOMPARE(status_bar(m)->text(), QString("配置已保存"));
        // The whole file is compared, so member order, indentation and the final line end count
        // too. "unknown" is gone because a full save writes only the members the state has, and
        // column_widths is empty because no list was clicked.
        const std::string expected =
            "{\n  \"file_status\": {\n    \"x/syscfg.yml\": \"必须\"\n  },\n"
            "  \"configurations\": {},\n  \"scan_directory\": \"" +
            h.work.path().string() +
            "\",\n  \"left_panel_visible\": false,\n  \"column_widths\": {},\n"
            "  \"header_form\": \"classic\",\n"
            "  \"effective_header\": false\n}";
        QCOMPARE(h.work.read("velmora_manager_config.json"), to_platform_line_endings(expected));
    }

    void a_failed_save_reports_and_changes_nothing() {
        ManagerHarness h;
        h.work.write("velmora_manager_config.json", "{}");
        auto& m = h.start();
        set_write_failure_for_tests(true);
        m.save_config();
        // The switch lies outside the harness and outlives it. It is turned off before the first
        // check, since a failing check returns from the test at once and would leave the saves of
        // later tests failing too.
        set_write_failure_for_tests(false);
        QCOMPARE(h.ui.calls.size(), 1);
        QCOMPARE(h.ui.calls[0].title, QString("错误"));
        QVERIFY(h.ui.calls[0].text.startsWith("保存配置失败: "));
        QCOMPARE(status_bar(m)->text(), QString("配置已加载"));
        QCOMPARE(h.work.read("velmora_manager_config.json"), std::string("{}"));
    }

    void releases_on_the_lists_record_and_save_widths() {
        ManagerHarness h;
        auto& m = h.start();
        h.output.clear();
        config_tree(m)->horizontalHeader()->resizeSection(1, 333);
        left_click(config_tree(m)->viewport());
        // One release that changes widths prints three lines: the widths seen, the file saved to
        // and the widths saved. The third line therefore also tells that the file can be read.
        QTRY_COMPARE(h.output.lines().size(), 3);
        auto document = Json::parse(h.work.read("velmora_manager_config.json"));
        // A width save into a missing file writes nothing but the widths; the rest of the state
        // waits for 保存配置.
        QCOMPARE(document.size(), 1u);
        QCOMPARE(document["column_widths"].size(), 6u);
        QVERIFY(document["column_widths"]["config_tree_描述"] == Json(333));

        // A release on the headings counts like one on the rows, which is where a user who drags a
        // column border lets go.
        left_click(file_tree(m)->header()->viewport());
        QTRY_COMPARE(h.output.lines().size(), 6);
        document = Json::parse(h.work.read("velmora_manager_config.json"));
        // Each release records only the list it happened on: six columns from the first, then four
        // more from the file list. The earlier ones keep their place in front, as the first key
        // shows.
        QCOMPARE(document["column_widths"].size(), 10u);
        QCOMPARE(document["column_widths"].begin().key(), std::string("config_tree_名称"));

        const QString six = "{'config_tree_名称': 200, 'config_tree_描述': 333, 'config_tree_默认值': 100, "
                            "'config_tree_是否配置': 120, 'config_tree_修改值': 100, 'config_tree_生效值': 100}";
        // The closing brace is cut off so that the four file list columns can follow the same six.
        const QString ten = six.chopped(1) +
                             ", 'file_tree_#0': 200, 'file_tree_路径': 300, 'file_tree_状态': 80, 'file_tree_配置项数': 80}";
        QCOMPARE(h.output.lines(),
                 (QStringList{"[DEBUG] 配置树列宽变化: " + six, "[DEBUG] 列宽已保存到配置文件: velmora_manager_config.json",
                              "[DEBUG] 保存的列宽数据: " + six, "[DEBUG] 文件树列宽变化: " + ten,
                              "[DEBUG] 列宽已保存到配置文件: velmora_manager_config.json",
                              "[DEBUG] 保存的列宽数据: " + ten}));
    }

    // Another window or program saved the file after this window read it:
    // 保存配置 asks, and each answer does what it says.
    void a_save_over_a_file_changed_on_disk_asks_first() {
        const std::string mine = "{\"file_status\": {\"mine/syscfg.yml\": \"必须\"}}";
        const std::string theirs = "{\"file_status\": {\"theirs/syscfg.yml\": \"可选\"}}";
        // Order matters: start() reads one version, then the file is changed behind the window's
        // back. The answer is queued before the save, because the question is asked and answered
        // inside save_config().
        const auto start_and_change_on_disk = [&](ManagerHarness& h, ChangedFileChoice answer) -> VelmoraManager& {
            h.work.write("velmora_manager_config.json", mine);
            auto& m = h.start();
            h.work.write("velmora_manager_config.json", theirs);
            h.ui.changed_file_answers = {answer};
            m.save_config();
            return m;
        };
        const QString asked = "changed file question|确认|配置文件在本窗口加载后已被修改";
        {
            ManagerHarness h;
            auto& m = start_and_change_on_disk(h, ChangedFileChoice::cancel);
            QCOMPARE(h.ui.summary().size(), 1);
            QVERIFY(h.ui.summary()[0].startsWith(asked));
            QCOMPARE(h.work.read("velmora_manager_config.json"), theirs);
            // Cancelling leaves both sides alone: the file keeps the other version, the window its
            // own marks, and the status bar still shows the text from loading.
            QVERIFY(stored_file_status(m).contains("mine/syscfg.yml"));
            QCOMPARE(status_bar(m)->text(), QString("配置已加载"));
        }
        {
            ManagerHarness h;
            auto& m = start_and_change_on_disk(h, ChangedFileChoice::reload);
            QCOMPARE(h.work.read("velmora_manager_config.json"), theirs);
            // Reloading drops the window's own marks in favour of the file's; the two are not
            // merged.
            QCOMPARE(stored_file_status(m).dump(), std::string("{\"theirs/syscfg.yml\":\"可选\"}"));
            QCOMPARE(status_bar(m)->text(), QString("配置已重新加载"));
            QVERIFY(!h.window->windowTitle().endsWith('*'));
            // What was reloaded is what the window knows: the next save asks nothing.
            m.save_config();
            QCOMPARE(h.ui.summary().mid(1), QStringList{"information|成功|配置已保存"});
            QVERIFY(Json::parse(h.work.read("velmora_manager_config.json"))["file_status"].contains("theirs/syscfg.yml"));
        }
        {
            ManagerHarness h;
            auto& m = start_and_change_on_disk(h, ChangedFileChoice::overwrite);
            QCOMPARE(h.ui.summary().mid(1), QStringList{"information|成功|配置已保存"});
            // Overwriting is the one answer that loses the other version, and it goes on to the
            // usual success message, which is the second dialog recorded.
            QCOMPARE(Json::parse(h.work.read("velmora_manager_config.json"))["file_status"].dump(),
                     std::string("{\"mine/syscfg.yml\":\"必须\"}"));
            QCOMPARE(status_bar(m)->text(), QString("配置已保存"));
        }
    }

    // The window's own width saves are no change by someone else; a width save
    // merged into someone else's change leaves that change seen.
    void own_width_saves_do_not_count_as_changes_on_disk() {
        ManagerHarness h;
        h.work.write("velmora_manager_config.json", "{}");
        auto& m = h.start();
        left_click(file_tree(m)->viewport());
        // Waiting for the four widths makes sure the window's own write has landed, so the save
        // that follows meets a file that differs from the one read at start.
        QTRY_COMPARE(stored_widths(h.work).size(), 4u);
        m.save_config();
        QCOMPARE(h.ui.summary(), QStringList{"information|成功|配置已保存"});

        h.work.write("velmora_manager_config.json", "{\"file_status\": {\"theirs/syscfg.yml\": \"必须\"}}");
        // The width has to change, since a release with unchanged widths writes nothing and would
        // not touch the other program's file.
        file_tree(m)->setColumnWidth(0, 250);
        left_click(file_tree(m)->viewport());
        QTRY_VERIFY(stored_widths(h.work)["file_tree_#0"] == Json(250));
        m.save_config();
        // The width save has just rewritten the file, yet the question still comes: a merge must
        // not make the window believe it knows the marks it found there. No answer is queued, and
        // the marks must still be in the file afterwards.
        QCOMPARE(h.ui.calls.last().kind, QString("changed file question"));
        QVERIFY(Json::parse(h.work.read("velmora_manager_config.json"))["file_status"].contains("theirs/syscfg.yml"));
    }

    // The reported loss, with a second program: mark-target marks a target's
    // files while this window saves widths. The marks stay in the file, and
    // 保存配置 asks before it would drop them.
    void marks_another_program_saved_survive_width_saves() {
        ManagerHarness h;
        auto& m = h.start();
        // The window writes the file first, so mark-target has to add its marks to a file that
        // already holds widths.
        left_click(config_tree(m)->viewport());
        QTRY_COMPARE(stored_widths(h.work).size(), 6u);
        const auto project = std::filesystem::path(VELMORA_FIXTURES) / "project";
        // The settings path is relative and the program runs in the harness's folder, so both
        // programs work on the same file. A run that takes longer than 60 seconds counts as
        // failed.
        const auto marked = run_program(VELMORA_SYSCFG_PROGRAM,
                                        {"mark-target", project.string(), "targets/blinky-dev", "--settings",
                                         "velmora_manager_config.json"},
                                        h.work.path(), {.seconds = 60});
        QVERIFY2(marked.exited && marked.status == 0, marked.describe().c_str());
        const auto marks = Json::parse(h.work.read("velmora_manager_config.json"))["file_status"];
        // Ten is the number of files marked for targets/blinky-dev in the fixture project, and has
        // to follow any change to that project.
        QCOMPARE(marks.size(), 10u);
        file_tree(m)->setColumnWidth(0, 260);
        left_click(file_tree(m)->viewport());
        QTRY_VERIFY(stored_widths(h.work)["file_tree_#0"] == Json(260));
        QVERIFY(Json::parse(h.work.read("velmora_manager_config.json"))["file_status"] == marks);
        m.save_config();
        QCOMPARE(h.ui.calls.last().kind, QString("changed file question"));
        QVERIFY(Json::parse(h.work.read("velmora_manager_config.json"))["file_status"] == marks);
    }

    void width_saves_keep_unknown_members_until_save_config() {
        ManagerHarness h;
        h.work.write("velmora_manager_config.json", "{\"mine\": {\"a\": 1}, \"column_widths\": {\"x\": 1}}");
        auto& m = h.start();
        left_click(file_tree(m)->viewport());
        left_click(config_tree(m)->viewport());
        // Eleven is the stored x, four columns of the file list and six of the settings list, so
        // both saves have landed.
        QTRY_COMPARE(stored_widths(h.work).size(), 11u);
        auto document = Json::parse(h.work.read("velmora_manager_config.json"));
        QCOMPARE(document.begin().key(), std::string("mine"));
        m.save_config();
        document = Json::parse(h.work.read("velmora_manager_config.json"));
        // A full save writes only members the state knows, so "mine" goes. The x survives because
        // it lies within column_widths, which the state holds as a whole map, unknown names
        // included.
        QVERIFY(!document.contains("mine"));
        QVERIFY(document["column_widths"]["x"] == Json(1));
    }

    void a_width_save_into_a_broken_file_prints_the_error() {
        ManagerHarness h;
        auto& m = h.start();
        // Broken only after the start, so loading raised no warning and the failure shows in the
        // width save alone.
        h.work.write("velmora_manager_config.json", "{broken");
        h.output.clear();
        left_click(file_tree(m)->viewport());
        // Two lines instead of three: the widths seen, then the error in place of the two lines on
        // saving.
        QTRY_COMPARE(h.output.lines().size(), 2);
        QVERIFY(h.output.lines()[1].startsWith("[ERROR] 保存列宽失败: "));
        QCOMPARE(h.work.read("velmora_manager_config.json"), std::string("{broken"));
        // The widths stay in memory although the file could not take them.
        QCOMPARE(m.app_state().column_widths.size(), 4u);
        // A failed save is tried again at the next release.
        left_click(file_tree(m)->viewport());
        // Nothing was resized in between, yet a second error appears. Unchanged means the same as
        // last saved, not as last seen, or widths that failed once would never be written.
        QTRY_COMPARE(h.output.lines().size(), 4);
        QVERIFY(h.output.lines()[3].startsWith("[ERROR] 保存列宽失败: "));
    }

    // A release that changes no width writes nothing; "保存配置" and closing
    // the window come after every width save asked before them.
    void width_saves_write_only_changes_and_stay_in_order() {
        {
            ManagerHarness h;
            auto& m = h.start();
            h.output.clear();
            left_click(file_tree(m)->viewport());
            QTRY_COMPARE(h.output.lines().size(), 3);  // what changed; saved to; the widths saved
            h.output.clear();
            // These releases print the widths seen, one line each, but start no save. With the
            // three lines of the real change after them that makes six in all, and the change
            // begins at lines[3].
            for (int i = 0; i < 3; ++i) left_click(file_tree(m)->viewport());
            file_tree(m)->setColumnWidth(0, 250);
            left_click(file_tree(m)->viewport());
            // Saves run in order: one for each unchanged release would come before this one.
            QTRY_COMPARE(h.output.lines().size(), 6);
            const QStringList lines = h.output.lines();
            QCOMPARE(lines[3], QString(lines[0]).replace("'file_tree_#0': 200", "'file_tree_#0': 250"));
            QCOMPARE(lines[4], QString("[DEBUG] 列宽已保存到配置文件: velmora_manager_config.json"));
            QVERIFY(stored_widths(h.work)["file_tree_#0"] == Json(250));

            // Widths changed just before "保存配置": the whole state is written
            // last, with the newest widths, and no older save lands after it.
            for (int width = 201; width <= 220; ++width) {
                // Twenty releases ask for twenty saves, faster than they need be written, so some
                // may still be waiting when 保存配置 is called.
                config_tree(m)->horizontalHeader()->resizeSection(1, width);
                left_click(config_tree(m)->viewport());
            }
            m.save_config();
            // Read without polling: save_config() returns only when its own text is in the file.
            // The comparison after the reset then catches any older save that lands late.
            const std::string saved = h.work.read("velmora_manager_config.json");
            QVERIFY(stored_widths(h.work)["config_tree_描述"] == Json(220));
            h.manager.reset();  // waits for the width saver
            QCOMPARE(h.work.read("velmora_manager_config.json"), saved);
        }
        // Changed just before the window goes: the file has it once it is gone.
        ManagerHarness h;
        auto& m = h.start();
        config_tree(m)->horizontalHeader()->resizeSection(1, 321);
        left_click(config_tree(m)->viewport());
        h.manager.reset();
        // Checked once, without waiting: destroying the controller has to finish the saves still
        // pending, since nothing is left afterwards to do it.
        QVERIFY(stored_widths(h.work)["config_tree_描述"] == Json(321));
    }

    void the_right_button_selects_one_row_and_opens_the_menu() {
        ManagerHarness h;
        auto& m = h.start();
        QList<QTreeWidgetItem*> rows;
        for (const char* name : {"a", "b", "c"}) rows << add_row(file_tree(m), name);
        for (auto* row : rows) row->setSelected(true);
        const QRect second = file_tree(m)->visualItemRect(rows[1]);
        // Far to the right of every column: only the height counts.
        QTest::mousePress(file_tree(m)->viewport(), Qt::RightButton, {},
                          QPoint(file_tree(m)->viewport()->width() - 3, second.center().y()));
        // All three rows were selected, and the press leaves only the one under the pointer, so
        // the menu acts on the row the user aimed at.
        QCOMPARE(file_tree(m)->selectedItems(), QList<QTreeWidgetItem*>{rows[1]});
        QTRY_VERIFY(file_menu(m)->isVisible());
        // Closed again so that the press below the rows is judged by itself.
        file_menu(m)->hide();

        // Below the last row: no menu, the selection stays.
        QTest::mousePress(file_tree(m)->viewport(), Qt::RightButton, {},
                          QPoint(5, file_tree(m)->viewport()->height() - 3));
        QCOMPARE(file_tree(m)->selectedItems(), QList<QTreeWidgetItem*>{rows[1]});
        QVERIFY(!file_menu(m)->isVisible());
    }

    void the_keyboard_opens_the_file_menu_for_the_current_row() {
        ManagerHarness h;
        auto& m = h.start();
        QList<QTreeWidgetItem*> rows;
        for (const char* name : {"a", "b", "c"}) rows << add_row(file_tree(m), name);
        // The keys carry no position, so the row the menu is for comes from the list's current
        // item.
        file_tree(m)->setCurrentItem(rows[2]);
        for (const auto& [key, modifiers] : {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
            QTest::keyClick(file_tree(m), key, modifiers);
            QTRY_VERIFY(file_menu(m)->isVisible());
            QCOMPARE(file_tree(m)->selectedItems(), QList<QTreeWidgetItem*>{rows[2]});
            // Hidden before the next round, or the menu opened by Shift+F10 would pass for one
            // opened by the menu key.
            file_menu(m)->hide();
        }
    }

    void a_stored_width_too_wide_is_taken_as_the_most_that_fits() {
        ManagerHarness h;
        // Set before start(), because the stored widths are applied there.
        h.fit_lists = true;
        h.work.write("velmora_manager_config.json", "{\"column_widths\": {\"config_tree_修改值\": 1114}}");
        auto& m = h.start();
        // At most what the table leaves beside the other headings, each whole.
        QHeaderView* headings = config_tree(m)->horizontalHeader();
        // Adds up what the other five headings need at the least. Column 4 is 修改值, the one stored
        // as 1114.
        int others = 0;
        for (int column = 0; column < headings->count(); ++column) {
            QVERIFY(headings->sectionSize(column) >= headings->sectionSizeHint(column));
            if (column != 4) others += headings->sectionSizeHint(column);
        }
        // With a viewport of 900 and 500 for the others, the column may take at most 400. Where
        // the others leave less than its own heading needs, the heading wins and the list is wider
        // than its viewport.
        QVERIFY(headings->sectionSize(4) <= std::max(headings->sectionSizeHint(4), headings->viewport()->width() - others));
        // The width that fits is what the next release stores.
        left_click(config_tree(m)->viewport());
        // The file must end up with the width on screen, so the 1114 does not come back at the
        // next start.
        QTRY_VERIFY(stored_widths(h.work)["config_tree_修改值"] == Json(config_tree(m)->columnWidth(4)));
    }

    void headings_hide_columns_and_the_next_start_remembers() {
        ManagerHarness h;
        auto& m = h.start();
        // The signal is sent directly instead of through a mouse event, which makes the test
        // independent of how the platform asks for context menus. The menu is then found by its
        // object name below the heading.
        emit file_tree(m)->header()->customContextMenuRequested(QPoint(5, 5));
        auto* menu = file_tree(m)->header()->findChild<QMenu*>("file_tree_column_menu");
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 4);
        menu->actions()[0]->trigger();  // 文件名, which always reads syscfg.yml
        QVERIFY(file_tree(m)->isColumnHidden(0));
        // A hidden column is stored as width 0 under its usual key; there is no separate list of
        // hidden columns.
        QTRY_VERIFY(h.work.read("velmora_manager_config.json").find("\"file_tree_#0\": 0") != std::string::npos);

        // The controller goes before the window whose widgets it uses, and waits for pending width
        // saves as it goes. From here on m and the old menu are dangling.
        h.manager.reset();
        h.window.reset();
        // Started in the same folder, so the new controller reads the file the first one left
        // behind.
        auto& again = h.start();
        QVERIFY(file_tree(again)->isColumnHidden(0));
        emit file_tree(again)->header()->customContextMenuRequested(QPoint(5, 5));
        menu = file_tree(again)->header()->findChild<QMenu*>("file_tree_column_menu");
        // The tick follows visibility: off for a hidden column, so triggering it shows the column
        // again.
        QVERIFY(!menu->actions()[0]->isChecked());
        menu->actions()[0]->trigger();
        QVERIFY(!file_tree(again)->isColumnHidden(0));
        // The stored 0 only means hidden and must not return as a width, or the column would be
        // shown and still be invisible.
        QCOMPARE(file_tree(again)->columnWidth(0), 200);  // shown again at its width
    }
};

QTEST_MAIN(AppShellTests)
#include "app_shell_tests.moc"
