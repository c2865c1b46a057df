// Scanning, the busy dialog, the file list and its commands on the real controller.
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <sys/resource.h>
#include <unistd.h>

#include "common/file_reading.h"
#include "gui/widgets/busy_dialog.h"
#include "gui/widgets/file_list_rows.h"
#include "manager_harness.h"
#include "window_system.h"
#include "yml_fixtures.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// While it lives, opening any file fails with "too many open files": the
// limit on descriptors is lowered to the lowest free one.
class NoSpareFileDescriptors {
public:
    NoSpareFileDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &previous_);
        // dup returns the lowest free number, so every number below it is taken. Closing it again
        // frees just that one.
        const int lowest_free = ::dup(STDIN_FILENO);
        ::close(lowest_free);
        // The limit is one more than the highest number allowed: if dup gave 37, a limit of 37
        // permits 0 to 36, all in use. The hard limit stays as it was, since an ordinary process
        // could not raise it again and the destructor could not restore the soft one.
        const rlimit none_spare{static_cast<rlim_t>(lowest_free), previous_.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &none_spare);
    }
    ~NoSpareFileDescriptors() { ::setrlimit(RLIMIT_NOFILE, &previous_); }
    // A copy would put the old limit back when it goes, while the first object still counts on the
    // lowered one.
    NoSpareFileDescriptors(const NoSpareFileDescriptors&) = delete;
    NoSpareFileDescriptors& operator=(const NoSpareFileDescriptors&) = delete;

private:
    rlimit previous_{};
};

// The columns are file name, shown path, status and number of settings, for example "syscfg.yml",
// "x/syscfg.yml", "必须", "2".
QStringList row_texts(QTreeWidgetItem* row) {
    QStringList texts;
    for (int column = 0; column < 4; ++column) texts << row->text(column);
    return texts;
}

// Gives the paths relative to the scanned directory, in list order. The path column cannot serve
// for this, as it drops the folders the files share: "a/b/x/syscfg.yml" is shown as
// "x/syscfg.yml".
QStringList identities(QTreeWidget* tree) {
    QStringList paths;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        paths << QString::fromStdString(row_relative_path(tree->topLevelItem(i)));
    return paths;
}

// Runs every call the workers post one by one, recording the busy dialog's
// status text after each, until the scan is over.
QStringList run_scan_recording_progress(VelmoraManager& m) {
    struct Recorder : QObject {
        VelmoraManager* manager;
        QStringList texts;
        bool eventFilter(QObject* target, QEvent* event) override {
            // Calls queued from another thread arrive as MetaCall events; anything else goes its
            // usual way.
            if (event->type() != QEvent::MetaCall) return false;
            // The call is run here, inside the filter, so that the label already has its new text
            // when it is read below. Reading it before delivery would record the text one step
            // late.
            target->event(event);
            // The label is gone once a call has closed the dialog, hence the null check. A text
            // equal to the last one is left out, so calls that do not change the label add no
            // entry.
            if (busy_status(*manager) && (texts.isEmpty() || texts.last() != busy_status(*manager)->text()))
                texts << busy_status(*manager)->text();
            // True tells Qt that the event is dealt with; otherwise the same call would run a
            // second time.
            return true;
        }
    } recorder;
    recorder.manager = &m;
    // The text the dialog opens with is set before any posted call runs, so it has to be taken by
    // hand to come first in the list.
    recorder.texts << busy_status(m)->text();
    m.posted_calls_target()->installEventFilter(&recorder);
    // Waiting turns the event loop, which is what delivers the workers' calls to the filter.
    const bool finished = QTest::qWaitFor([&] { return m.running_job() != BackgroundJob::scan; }, 20000);
    m.posted_calls_target()->removeEventFilter(&recorder);
    // QVERIFY cannot be used in a function that returns a value, so a timeout comes back as a list
    // that matches no expected one and shows up in the caller's comparison.
    if (!finished) return {"scan did not finish"};
    return recorder.texts;
}

// A timeout is recorded as a failure, but QVERIFY returns from this helper alone and the calling
// test goes on. Another background job may be running when this returns; the scan is the one
// waited for.
void wait_for_scan(VelmoraManager& m) {
    QVERIFY(QTest::qWaitFor([&] { return m.running_job() != BackgroundJob::scan; }, 20000));
}

}  // namespace

// Each case has its own ManagerHarness and so its own working directory. A settings file must be
// written before start(), which creates the controller that reads it; files to be scanned need
// only be there before the scan. The reference start() returns is good for as long as the harness
// lives. Results reach the list through the event loop, so a case waits after scan_files() before
// it looks at rows.
class ScanGuiTests : public QObject {
    Q_OBJECT

private slots:
    void a_scan_fills_the_list_behind_the_busy_dialog() {
        ManagerHarness h;
        const auto project = h.work / "project";
        write_text(project / "a/b/x/syscfg.yml", yml_with_settings(2));
        write_text(project / "a/b/y/z/syscfg.yml", yml_with_settings(1));
        // This file defines nothing, so it counts among the three scanned but gets no row.
        write_text(project / "a/b/empty/syscfg.yml", "# nothing here\n");
        // The status is keyed by the path relative to the scan directory, the same identity the
        // rows carry.
        h.work.write("velmora_manager_config.json",
                     "{\"scan_directory\": \"" + project.string() + "\", \"file_status\": {\"a/b/x/syscfg.yml\": \"必须\"}}");
        auto& m = h.start();

        // The click returns with the scan still under way, which lets the checks below look at the
        // open dialog before the recorder runs the workers' calls.
        scan_files_button(m)->click();
        QVERIFY(m.running_job() == BackgroundJob::scan);
        QCOMPARE(status_bar(m)->text(), "正在扫描目录: " + QString::fromStdString(project.string()));
        BusyDialog* dialog = busy_dialog(m);
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QString("扫描中"));
        QCOMPARE(dialog->findChild<QLabel*>("busy_heading")->text(), QString("🔍 正在扫描文件"));
        // The main window takes no clicks while the dialog is open.
        QTest::mouseClick(toggle_button(m), Qt::LeftButton);
        // The toggle button would have hidden the left panel, so the panel still being visible
        // shows that the click was held back.
        QVERIFY(m.app_state().left_panel_visible);
        QCOMPARE(dialog->size(), QSize(400, 150));
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        QCOMPARE(dialog->pos(), BusyDialog::origin_on_screen(dialog->screen()->size().width(),
                                                             dialog->screen()->size().height()));
        QCOMPARE(busy_progress(m)->width(), 300);
        QCOMPARE(busy_progress(m)->maximum(), 0);   // indeterminate
        dialog->reject();                           // Escape and the close button do nothing
        QVERIFY(dialog->isVisible());

        // With fewer than ten files the one progress report is that of the last file.
        QCOMPARE(run_scan_recording_progress(m), (QStringList{"正在扫描目录...", "正在扫描... 3/3"}));
        QVERIFY(!busy_dialog(m));
        QCOMPARE(status_bar(m)->text(), QString("找到 2 个有效的 syscfg.yml 文件（共扫描 3 个文件）"));
        QCOMPARE(file_tree(m)->topLevelItemCount(), 2);
        // The folders shared by both files, "a/b/", are left out of the shown path, and the status
        // comes from the settings file.
        QCOMPARE(row_texts(file_tree(m)->topLevelItem(0)), (QStringList{"syscfg.yml", "x/syscfg.yml", "必须", "2"}));
        QCOMPARE(row_texts(file_tree(m)->topLevelItem(1)),
                 (QStringList{"syscfg.yml", "y/z/syscfg.yml", "未设置", "1"}));
        QCOMPARE(identities(file_tree(m)), (QStringList{"a/b/x/syscfg.yml", "a/b/y/z/syscfg.yml"}));
        QCOMPARE(file_tree(m)->topLevelItem(1)->toolTip(1), QString("a/b/y/z/syscfg.yml"));  // the whole path
        QVERIFY(file_tree(m)->selectedItems().isEmpty());
        QVERIFY(h.ui.calls.isEmpty());
    }

    // A syscfg.yml that is a link out of the scanned tree is not read: not
    // listed, and counted in the status bar.
    void links_leading_out_of_the_tree_are_named_and_not_read() {
        ManagerHarness h;
        QTemporaryDir outside;
        // If the link were followed, this valid file would add a second row and raise the count of
        // valid files to two.
        write_text(std::filesystem::path(outside.path().toStdString()) / "syscfg.yml",
                   "syscfg.defs:\n    SECRET:\n        value: 1\n");
        write_text(h.work / "a/syscfg.yml", "syscfg.defs:\n    OWN:\n        value: 1\n");
        std::filesystem::create_directories(h.work / "b");
        std::filesystem::create_symlink(std::filesystem::path(outside.path().toStdString()) / "syscfg.yml",
                                        h.work / "b/syscfg.yml");
        auto& m = h.start();
        m.scan_files();
        wait_for_scan(m);
        // The link is one of the two files scanned, is missing from the one valid, and is named in
        // a part of its own.
        QCOMPARE(status_bar(m)->text(),
                 QString("找到 1 个有效的 syscfg.yml 文件（共扫描 2 个文件），1 个文件链接到扫描目录之外，未读取"));
        QCOMPARE(identities(file_tree(m)), (QStringList{"a/syscfg.yml"}));
        QVERIFY(h.ui.calls.isEmpty());
    }

    // Boards, apps and targets that define nothing and only set values are
    // listed, told apart by their count, and marked like any file; the status
    // counts them apart from the files that define settings. A file that
    // defines settings under a condition only is listed too, with its 0.
    void files_without_settings_of_their_own_are_listed_and_marked() {
        ManagerHarness h;
        // These four packages and the two files below make the six scanned: one defines settings,
        // three only set values, "sys/debug" defines under a condition, and "lib/notes" does
        // neither and is not listed.
        write_packages_that_set_values(h.work.path());
        write_text(h.work / "sys/debug/syscfg.yml", "syscfg.defs.OS_DEBUG:\n    DEBUG_LEVEL:\n        value: 1\n");
        write_text(h.work / "lib/notes/syscfg.yml", "# Nothing yet.\nsyscfg.restrictions:\n    - '!OS_DEBUG'\n");
        auto& m = h.start();
        m.scan_files();
        wait_for_scan(m);
        QCOMPARE(status_bar(m)->text(),
                 QString("找到 1 个有效的 syscfg.yml 文件（共扫描 6 个文件），另有 3 个文件只设置值"));
        QCOMPARE(identities(file_tree(m)),
                 (QStringList{"apps/blinky/syscfg.yml", "hw/bsp/dk/syscfg.yml", "hw/mcu/nrf52/syscfg.yml",
                              "sys/debug/syscfg.yml", "targets/dk_blinky/syscfg.yml"}));
        QStringList counts;
        for (int i = 0; i < file_tree(m)->topLevelItemCount(); ++i) counts << file_tree(m)->topLevelItem(i)->text(3);
        // The number in front counts definitions. Files that only set values add how many in
        // parentheses, which tells them from the bare 0 of "sys/debug".
        QCOMPARE(counts, (QStringList{"0（设置 2 项）", "0（设置 3 项）", "2", "0", "0（设置 1 项）"}));

        // Rows 1 and 2 are a board that only sets values and an mcu package that defines settings,
        // so one mark covers both sorts.
        file_tree(m)->topLevelItem(1)->setSelected(true);
        file_tree(m)->topLevelItem(2)->setSelected(true);
        mark_required_button(m)->click();
        QCOMPARE(status_bar(m)->text(), QString("已将 2 个文件标记为 必须"));
        QCOMPARE(QString::fromStdString(stored_file_status(m).dump()),
                 QString::fromUtf8("{\"hw/bsp/dk/syscfg.yml\":\"必须\",\"hw/mcu/nrf52/syscfg.yml\":\"必须\"}"));
        QCOMPARE(file_tree(m)->topLevelItem(1)->text(2), QString("必须"));
        QVERIFY(h.ui.calls.isEmpty());
    }

    void progress_is_shown_at_every_tenth_file() {
        ManagerHarness h;
        for (int i = 0; i < 25; ++i) write_text(h.work / ("d" + std::to_string(100 + i)) / "syscfg.yml", yml_with_settings(1));
        auto& m = h.start();
        m.scan_files();
        // Of 25 files, the 10th and the 20th are reported as tenth files and the 25th because it
        // is the last.
        QCOMPARE(run_scan_recording_progress(m),
                 (QStringList{"正在扫描目录...", "正在扫描... 10/25", "正在扫描... 20/25", "正在扫描... 25/25"}));
        QCOMPARE(file_tree(m)->topLevelItemCount(), 25);
    }

    // A saved scan directory that is gone is named as such, not scanned as an empty tree.
    void a_missing_scan_directory_is_named() {
        ManagerHarness h;
        const std::string absent = (h.work / "absent").string();
        h.work.write("velmora_manager_config.json", "{\"scan_directory\": \"" + absent + "\"}");
        auto& m = h.start();
        // Both commands have to refuse by themselves, without starting a job. Each adds a box, so
        // the last one belongs to the command just clicked.
        for (auto* command : {check_button(m), scan_files_button(m)}) {
            command->click();
            QVERIFY(!m.running_job());
            QCOMPARE(h.ui.calls.last().kind, QString("warning"));
            QVERIFY(h.ui.calls.last().text.startsWith(QString::fromStdString("扫描目录不存在: " + absent)));
        }
        QCOMPARE(status_bar(m)->text(), QString::fromStdString("扫描目录不存在: " + absent));
    }

    void a_second_scan_while_one_runs_gets_a_notice() {
        ManagerHarness h;
        write_text(h.work / "syscfg.yml", yml_with_settings(1));
        auto& m = h.start();
        m.scan_files();
        auto* first_dialog = busy_dialog(m);
        m.scan_files();
        QCOMPARE(h.ui.summary(), QStringList{"information|提示|正在扫描中，请稍候..."});
        // The same pointer shows that the second request neither replaced nor closed the first
        // scan's dialog.
        QCOMPARE(busy_dialog(m), first_dialog);
        wait_for_scan(m);
        QCOMPARE(identities(file_tree(m)), QStringList{"syscfg.yml"});
        // A file lying directly in the scanned directory has no folder to show, so its path column
        // reads "." while its identity stays "syscfg.yml".
        QCOMPARE(file_tree(m)->topLevelItem(0)->text(1), QString("."));
    }

    void choosing_a_directory_and_answering_no_scans_nothing() {
        ManagerHarness h;
        write_text(h.work / "first/syscfg.yml", yml_with_settings(1));
        auto& m = h.start();
        m.scan_files();
        wait_for_scan(m);
        // The folder is not created: with the question answered by no, it is taken as the scan
        // directory without being read.
        const auto chosen = h.work / "second";
        // The answers are queued before the click, because the chooser and the question take them
        // while the command runs.
        h.ui.chooser_answers.push_back(QString::fromStdString(chosen.string()));
        h.ui.question_answers.push_back(false);
        choose_directory_button(m)->click();
        // The chooser opens at the present scan directory, which is the working directory when no
        // settings file names another.
        QCOMPARE(h.ui.summary(), (QStringList{"directory|选择要扫描的目录|" + QString::fromStdString(h.work.path().string()),
                                              "question|确认|是否立即扫描该目录？"}));
        QCOMPARE(m.app_state().scan_directory, chosen);
        QCOMPARE(dir_label(m)->text(), QString::fromStdString(chosen.string()));
        QCOMPARE(status_bar(m)->text(), "已选择目录: " + QString::fromStdString(chosen.string()));
        QVERIFY(m.running_job() != BackgroundJob::scan && !busy_dialog(m));
        // The row of the earlier scan stays, although the scan directory now names another folder.
        QCOMPARE(file_tree(m)->topLevelItemCount(), 1);

        // Cancelling the chooser changes nothing at all.
        h.ui.calls.clear();
        m.choose_directory();
        // The one queued answer is used up, so the chooser gives none. The single call is the
        // chooser itself: no question follows.
        QCOMPARE(h.ui.calls.size(), 1);
        QCOMPARE(m.app_state().scan_directory, chosen);
    }

    void choosing_a_directory_and_answering_yes_scans_it() {
        ManagerHarness h;
        write_text(h.work / "second/syscfg.yml", yml_with_settings(3));
        auto& m = h.start();
        h.ui.chooser_answers.push_back(QString::fromStdString((h.work / "second").string()));
        h.ui.question_answers.push_back(true);
        m.choose_directory();
        // The scan has begun by the time the command returns, with no further click.
        QVERIFY(busy_dialog(m));
        wait_for_scan(m);
        QCOMPARE(file_tree(m)->topLevelItem(0)->text(3), QString("3"));
    }

    void a_failing_search_closes_the_dialog_and_reports() {
        ManagerHarness h;
        write_text(h.work / "project/ok/syscfg.yml", yml_with_settings(1));
        // A folder whose path is too long for the system is passed over.
        make_too_long_path(h.work.path());
        auto& m = h.start();
        m.scan_files();
        wait_for_scan(m);
        // The path that is too long neither fails the scan nor shows a box, and the good file
        // beside it is still listed.
        QCOMPARE(h.ui.summary(), QStringList{});
        QCOMPARE(file_tree(m)->topLevelItemCount(), 1);

        // With no file descriptor to spare, the search fails at its first folder.
        NoSpareFileDescriptors exhausted;
        // The limit is lowered only now, after a scan that needed descriptors. The object is
        // declared after the harness and so is destroyed before it, which restores the limit in
        // time for the working directory to be removed.
        QList<bool> dialog_open_at_box;
        // The callback runs while a box is open, the one moment at which it can be seen whether
        // the busy dialog was closed first.
        h.ui.while_open = [&](const UiCall&) { dialog_open_at_box << (busy_dialog(m) != nullptr); };
        m.scan_files();
        wait_for_scan(m);
        QCOMPARE(h.ui.calls.size(), 1);
        QCOMPARE(h.ui.calls[0].title, QString("错误"));
        QVERIFY2(h.ui.calls[0].text.startsWith("扫描失败: "), qPrintable(h.ui.calls[0].text));
        // One entry, false: a single box was shown, and the dialog had gone by then. A modal
        // dialog left open would lie in the way of the message.
        QCOMPARE(dialog_open_at_box, QList<bool>{false});
        QVERIFY(!busy_dialog(m));
        QCOMPARE(file_tree(m)->topLevelItemCount(), 1);  // the previous rows stay
        // A failure is told in the box alone; the status bar keeps the line written when the scan
        // began.
        QVERIFY(status_bar(m)->text().startsWith("正在扫描目录: "));

        // A new scan starts at once, without the notice.
        h.ui.calls.clear();
        m.scan_files();
        QVERIFY(busy_dialog(m));
        wait_for_scan(m);
        // Descriptors are still short, so this scan fails too. Exactly one box shows that the
        // failed scan no longer counted as running, which would have brought the notice instead.
        QCOMPARE(h.ui.calls.size(), 1);
        QVERIFY(h.ui.calls[0].text.startsWith("扫描失败: "));
    }

    void marking_needs_a_selection_and_survives_a_rescan() {
        ManagerHarness h;
        for (const char* dir : {"a", "b", "c"}) write_text(h.work / dir / "syscfg.yml", yml_with_settings(1));
        auto& m = h.start();
        m.scan_files();
        wait_for_scan(m);

        mark_required_button(m)->click();
        QCOMPARE(h.ui.summary(), QStringList{"information|提示|请先选择要操作的文件\n\n提示：按住Ctrl可以多选，按住Shift可以范围选择"});
        QVERIFY(stored_file_status(m).empty());

        // Selected from the bottom up, with row 1 left out between them, so the mark must reach
        // just the two chosen rows.
        file_tree(m)->topLevelItem(2)->setSelected(true);
        file_tree(m)->topLevelItem(0)->setSelected(true);
        mark_required_button(m)->click();
        QCOMPARE(status_bar(m)->text(), QString("已将 2 个文件标记为 必须"));
        QCOMPARE(QString::fromStdString(stored_file_status(m).dump()),
                 QString::fromUtf8("{\"a/syscfg.yml\":\"必须\",\"c/syscfg.yml\":\"必须\"}"));
        QCOMPARE(file_tree(m)->topLevelItem(0)->text(2), QString("必须"));
        QCOMPARE(file_tree(m)->topLevelItem(1)->text(2), QString("未设置"));

        file_tree(m)->clearSelection();
        file_tree(m)->topLevelItem(0)->setSelected(true);
        clear_mark_button(m)->click();
        QCOMPARE(status_bar(m)->text(), QString("已将 1 个文件标记为 未设置"));
        // Clearing a mark stores "未设置" under the path instead of removing the entry.
        QCOMPARE(stored_file_status(m)["a/syscfg.yml"].get<std::string>(), std::string("未设置"));

        m.scan_files();
        wait_for_scan(m);
        // The rescan builds new rows, which take their statuses from the stored map by path: the
        // cleared mark and the kept one both come back.
        QCOMPARE(file_tree(m)->topLevelItem(0)->text(2), QString("未设置"));
        QCOMPARE(file_tree(m)->topLevelItem(2)->text(2), QString("必须"));
    }

    void the_menu_marks_the_row_under_the_pointer_alone() {
        ManagerHarness h;
        for (const char* dir : {"a", "b", "c"}) write_text(h.work / dir / "syscfg.yml", yml_with_settings(1));
        auto& m = h.start();
        m.scan_files();
        wait_for_scan(m);
        // With all three rows selected, a menu that worked on the selection as it stood would mark
        // three files instead of one.
        m.select_all_files();
        auto* second = file_tree(m)->topLevelItem(1);
        QTest::mousePress(file_tree(m)->viewport(), Qt::RightButton, {}, file_tree(m)->visualItemRect(second).center());
        QCOMPARE(file_tree(m)->selectedItems(), QList<QTreeWidgetItem*>{second});
        // The menu may come up after the press has returned, so its visibility is waited for.
        QTRY_VERIFY(file_menu(m)->isVisible());
        file_menu(m)->actions()[1]->trigger();
        // Triggering the action from code does not close the popup, so it is hidden by hand before
        // the next press.
        file_menu(m)->hide();
        QCOMPARE(status_bar(m)->text(), QString("已将 1 个文件标记为 可选"));
        QCOMPARE(second->text(2), QString("可选"));
        QCOMPARE(stored_file_status(m).size(), 1u);
        QCOMPARE(stored_file_status(m)["b/syscfg.yml"].get<std::string>(), std::string("可选"));

        // On the heading line nothing happens.
        QTest::mousePress(file_tree(m)->header()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
        // The press on the heading leaves the selection of the earlier press alone.
        QCOMPARE(file_tree(m)->selectedItems(), QList<QTreeWidgetItem*>{second});
    }

    void selection_commands_report_their_counts() {
        ManagerHarness h;
        auto& m = h.start();
        // On an empty list inverting just reports a count of 0, while selecting all answers with a
        // notice.
        invert_selection_button(m)->click();
        QCOMPARE(status_bar(m)->text(), QString("已选中 0 个文件"));
        QVERIFY(h.ui.calls.isEmpty());
        select_all_button(m)->click();
        QCOMPARE(h.ui.summary(), QStringList{"information|提示|没有可选择的文件，请先扫描文件"});

        for (const char* dir : {"a", "b", "c"}) write_text(h.work / dir / "syscfg.yml", yml_with_settings(1));
        m.scan_files();
        wait_for_scan(m);
        select_all_button(m)->click();
        QCOMPARE(status_bar(m)->text(), QString("已选中全部 3 个文件"));
        QCOMPARE(file_tree(m)->selectedItems().size(), 3);
        file_tree(m)->topLevelItem(1)->setSelected(false);
        // Rows 0 and 2 are selected here, so inverting leaves row 1 alone.
        invert_selection_button(m)->click();
        QCOMPARE(status_bar(m)->text(), QString("已选中 1 个文件"));
        QCOMPARE(file_tree(m)->selectedItems(), QList<QTreeWidgetItem*>{file_tree(m)->topLevelItem(1)});
        clear_selection_button(m)->click();
        QCOMPARE(status_bar(m)->text(), QString("已清除选择"));
        QVERIFY(file_tree(m)->selectedItems().isEmpty());
    }

    void the_close_request_reaches_the_main_window_behind_the_busy_dialog() {
        ManagerHarness h;
        // 400 files of 20 settings give the scan enough work to be still running when the close
        // request arrives.
        for (int i = 0; i < 400; ++i) write_text(h.work / ("d" + std::to_string(i)) / "syscfg.yml", yml_with_settings(20));
        auto& m = h.start();
        m.scan_files();
        QVERIFY(busy_dialog(m) && busy_dialog(m)->isVisible());
        request_close(h.window.get());
        // The window closes at once, without waiting for the scan to end or for its dialog to be
        // dismissed.
        QVERIFY(!h.window->isVisible());
        wait_for_scan(m);
    }

    // A folder named in Latin-1: the row shows U+FFFD, but every command works
    // on the path's exact bytes.
    void a_folder_name_that_is_not_utf8_works_end_to_end() {
        ManagerHarness h;
        const auto project = h.work / "project";
        // In Latin-1 the byte E9 is "é". In UTF-8 it would begin a longer sequence, which "/"
        // cannot continue, so the name is not valid text. The "/" also ends the hex escape in the
        // literal.
        const std::string identity = "caf\xE9/syscfg.yml";
        write_text(project / identity, "syscfg.defs:\n    SPEED:\n        value: 9600\n");
        write_text(project / "plain/syscfg.yml", yml_with_settings(1));
        h.work.write("velmora_manager_config.json", "{\"scan_directory\": \"" + project.string() + "\"}");
        auto& m = h.start();
        m.scan_files();
        wait_for_scan(m);
        QTreeWidgetItem* row = file_tree(m)->topLevelItem(0);
        // Identity and shown text are checked apart: turning the text with U+FFFD back into bytes
        // would name a folder that does not exist.
        QCOMPARE(row_relative_path(row), identity);
        QCOMPARE(row->text(1), QString("caf\uFFFD/syscfg.yml"));

        row->setSelected(true);
        // The file may be loaded after the selection call has returned, so the change is waited
        // for before its rows are counted.
        QTRY_COMPARE(m.app_state().current_yml.value_or(""), identity);
        QCOMPARE(config_row_count(m), 1);
        mark_required_button(m)->click();
        select_config_rows(m, {0});
        m.mark_config_required();
        QVERIFY(h.ui.calls.isEmpty());
        // The map is asked with the raw bytes, so a key made from the shown text would not be
        // found.
        QVERIFY(stored_file_status(m)[identity] == Json("必须"));

        m.scan_files();
        wait_for_scan(m);
        // The mark is found again after the rescan, so the path read from the disk and the stored
        // key agree byte for byte.
        QCOMPARE(file_tree(m)->topLevelItem(0)->text(2), QString("必须"));

        const auto header = h.work / "syscfg.h";
        h.ui.chooser_answers.push_back(QString::fromStdString(header.string()));
        m.generate_header();
        QCOMPARE(h.ui.calls.last().text, "文件已保存到: " + QString::fromStdString(header.string()));
        // The setting's value is read through the same path: SPEED with 9600 becomes one define
        // with the prefix and parentheses.
        QVERIFY(read_file_bytes(header)->find("#define MYNEWT_VAL_SPEED (9600)\n") != std::string::npos);

        // The settings file is JSON, which holds UTF-8 only: saving reports it.
        m.save_config();
        QCOMPARE(h.ui.calls.last().title, QString("错误"));
        QVERIFY2(h.ui.calls.last().text.startsWith("保存配置失败: "), qPrintable(h.ui.calls.last().text));
    }

    void the_controller_can_go_away_while_a_scan_runs() {
        // Held by pointer so that the test can destroy the harness at a chosen moment, in the
        // middle of the scan.
        auto h = std::make_unique<ManagerHarness>();
        for (int i = 0; i < 400; ++i) write_text(h->work / ("d" + std::to_string(i)) / "syscfg.yml", yml_with_settings(20));
        h->start().scan_files();
        // Makes sure the scan is still running; if it were over, destroying the harness would test
        // nothing.
        QCOMPARE(h->manager->running_job(), std::optional(BackgroundJob::scan));
        // Going away does not wait for the worker, which goes on and posts
        // into a closed box; app_binary_tests closes a real program during a
        // scan and watches it end.
        h.reset();
    }
};

QTEST_MAIN(ScanGuiTests)
#include "scan_gui_tests.moc"
