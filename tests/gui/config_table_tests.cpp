// The configuration table, its commands and the value edit dialog on the real controller.
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QItemSelectionModel>
#include <QTreeWidget>

#include <functional>

#include "gui/widgets/config_table_rows.h"
#include "gui/widgets/file_list_rows.h"
#include "gui/widgets/value_edit_dialog.h"
#include "manager_harness.h"
#include "window_system.h"
#include "yml_fixtures.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Two settings with descriptions and defaults of several kinds, and one entry
// that is no definition.
const char* const sample_yml =
    "syscfg.defs:\n"
    "    POOL_SIZE:\n"
    "        description: >\n"
    "            Number of buffers.\n"
    "        value: 0x10\n"
    "    NOT_A_DEFINITION: 5\n"
    "    LABEL:\n"
    "        description: 'Label shown to peers.'\n"
    "        value: 'pool'\n"
    "    FLAG:\n"
    "        value: on\n";

// The position is in viewport coordinates, as config_cell_centre and visualItemRect give it; the
// event goes to the viewport, where an item view takes its mouse input.
void double_click(QAbstractItemView* view, QPoint at) { QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at); }

// Null when no value dialog exists among the window's children. Tests poll for that null after
// closing a dialog, and look the dialog up again after each opening.
ValueEditDialog* open_value_dialog(QMainWindow* window) { return window->findChild<ValueEditDialog*>(); }

// A harness with a scanned tree of three files, none selected yet.
struct Editor {
    // The harness holds the working directory, the main window and the recorded notices; m is only
    // a pointer to the manager that its start() returns.
    ManagerHarness h;
    VelmoraManager* m = nullptr;

    // The tree and the settings file are written before start(), and the scan is over when the
    // constructor returns, so the file list has its rows. A scan that takes longer than 20 seconds
    // ends the whole run through qFatal, since a constructor has no result to report.
    explicit Editor(const std::string& settings = "{}") {
        write_text(h.work / "a/syscfg.yml", sample_yml);
        write_text(h.work / "b/syscfg.yml", yml_with_settings(2, "B"));
        write_text(h.work / "c/syscfg.yml", yml_with_settings(3, "C"));
        h.work.write("velmora_manager_config.json", settings);
        m = &h.start();
        m->scan_files();
        if (!QTest::qWaitFor([&] { return m->running_job() != BackgroundJob::scan; }, 20000))
            qFatal("the scan did not finish");
    }
    QTreeWidgetItem* file_row(int index) const { return file_tree(*m)->topLevelItem(index); }
    // Texts of one row in column order: name, description, default, required mark, override and a
    // last column that stays empty in these tests.
    QStringList texts_of(int row) const {
        QStringList texts;
        for (const auto& text : config_row_texts(*m, row)) texts << text;
        return texts;
    }
    QString text(int row, int column) const { return config_text(*m, row, column); }
    QString tooltip(int row, int column) const { return config_cell(*m, row, column).data(Qt::ToolTipRole).toString(); }
    // Selects one file and waits for the queued notification to show it.
    void show_file(int index) {
        // The old selection has to go first: with several rows selected the topmost one is shown,
        // which need not be the one asked for.
        file_tree(*m)->clearSelection();
        file_row(index)->setSelected(true);
        QTRY_COMPARE(m->app_state().current_yml.value_or(""), row_relative_path(file_row(index)));
    }
    // Loads a header of two settings from the working directory: the editor
    // is then in header mode, with the left panel hidden.
    void load_header() {
        h.work.write("x.h", "#define MYNEWT_VAL_POOL_SIZE (4)\n#define MYNEWT_VAL_LABEL \"x\"\n");
        // load_header_file() asks for a path, so the answer must be queued before the call.
        h.ui.chooser_answers.push_back(QString::fromStdString((h.work / "x.h").string()));
        m->load_header_file();
        // The load may finish after the call returns, so header mode is what tells that the rows
        // are in.
        if (!QTest::qWaitFor([&] { return m->app_state().is_header_mode; }, 20000)) qFatal("the header did not load");
    }
    // The stored record of one setting, always from a/syscfg.yml, the file at row 0 of the list.
    Json record(const std::string& name) const { return stored_configurations(*m)["a/syscfg.yml"][name]; }
};

}  // namespace

// Each test builds its own harness, so no records or notices carry over from one to the next.
// Input goes through widgets or the manager's commands, and the result is read back from four
// places: the table's cells, the status bar, the stored records and the notices the harness
// collected.
class ConfigTableTests : public QObject {
    Q_OBJECT

private slots:
    void selecting_a_file_shows_its_settings() {
        Editor e("{\"configurations\": {\"a/syscfg.yml\": {\"LABEL\": {\"required\": true, \"value\": \" x \"}}}}");
        e.show_file(0);
        QCOMPARE(current_file_label(*e.m)->text(), QString("文件: a/syscfg.yml"));
        QCOMPARE(current_file_label(*e.m)->property("textColor").toString(), QString("black"));
        // NOT_A_DEFINITION is a plain number and gets no row, yet the status text checked below
        // counts it: three rows, four entries.
        QCOMPARE(config_row_count(*e.m), 3);
        // The default is shown as the parsed value, not as written: 0x10 becomes 16, and "on"
        // becomes True two rows down. The folded description ends in a line break, which the cell
        // shows as a space.
        QCOMPARE(e.texts_of(0), (QStringList{"POOL_SIZE", "Number of buffers. ", "16", "否", "", ""}));
        QCOMPARE(e.texts_of(1), (QStringList{"LABEL", "Label shown to peers.", "pool", "是", " x ", ""}));
        QCOMPARE(e.texts_of(2), (QStringList{"FLAG", "", "True", "否", "", ""}));
        QCOMPARE(e.tooltip(1, name_column), QString("<p><b>LABEL</b></p><p>Label shown to peers.</p>"));
        QCOMPARE(e.tooltip(1, description_column), e.tooltip(1, name_column));
        QCOMPARE(status_bar(*e.m)->text(), QString("加载了 4 个配置项"));
        // Showing a file must not create records: only the one from the settings file is there,
        // with the spaces in its value kept.
        QCOMPARE(stored_configurations(*e.m).dump(),
                 std::string("{\"a/syscfg.yml\":{\"LABEL\":{\"required\":true,\"value\":\" x \"}}}"));
    }

    // List order decides, not the order of clicks: with rows 0 and 1 selected row 0 is shown, and
    // with rows 1 and 2 it is row 1.
    void the_first_selected_row_in_list_order_is_shown() {
        Editor e;
        e.show_file(1);
        e.file_row(0)->setSelected(true);  // as a Ctrl-click on the first row
        QTRY_COMPARE(e.m->app_state().current_yml.value_or(""), std::string("a/syscfg.yml"));
        e.file_row(0)->setSelected(false);
        e.file_row(2)->setSelected(true);
        QTRY_COMPARE(e.m->app_state().current_yml.value_or(""), std::string("b/syscfg.yml"));
        QCOMPARE(status_bar(*e.m)->text(), QString("加载了 2 个配置项"));
        // Clearing the selection keeps the table as it is.
        e.m->clear_selection();
        // The selection notification is queued: it runs here.
        QCoreApplication::sendPostedEvents(e.m->posted_calls_target(), QEvent::MetaCall);
        QCOMPARE(status_bar(*e.m)->text(), QString("已清除选择"));
        // The two rows of b/syscfg.yml are still there after the notification has run with nothing
        // selected.
        QCOMPARE(config_row_count(*e.m), 2);
    }

    // A file with nothing to define is reported in the status bar only; one that cannot be read as
    // definitions also raises an error notice. The count of notices tells the two apart.
    void files_without_definitions_or_unreadable_report() {
        Editor e;
        // The file changes after the scan and before it is selected, so the result shows that
        // selecting reads it from disk.
        write_text(e.h.work / "a/syscfg.yml", "other: 1\n");
        e.show_file(0);
        QCOMPARE(status_bar(*e.m)->text(), QString("该文件没有配置项定义"));
        QCOMPARE(config_row_count(*e.m), 0);

        // The list is never closed, which is a syntax error, so the message carries the parser's
        // line.
        write_text(e.h.work / "b/syscfg.yml", "syscfg.defs: [1\n");
        e.show_file(1);
        QCOMPARE(e.h.ui.calls.size(), 1);
        QCOMPARE(e.h.ui.calls[0].title, QString("错误"));
        QVERIFY2(e.h.ui.calls[0].text.startsWith("加载配置文件失败: line "), qPrintable(e.h.ui.calls[0].text));
        QCOMPARE(status_bar(*e.m)->text(), QString("加载失败"));
        // The label already names the file whose load failed.
        QCOMPARE(current_file_label(*e.m)->text(), QString("文件: b/syscfg.yml"));

        // This is valid YAML, but the definitions are a list where a mapping is needed, so it
        // fails as well.
        write_text(e.h.work / "c/syscfg.yml", "syscfg.defs: [A, B]\n");
        e.show_file(2);
        QCOMPARE(e.h.ui.calls.size(), 2);
        QVERIFY(e.h.ui.calls[1].text.startsWith("加载配置文件失败: "));

        // "syscfg.defs:" with nothing after it defines nothing, as files that only set values write it.
        write_text(e.h.work / "a/syscfg.yml", "syscfg.defs:\n");
        e.show_file(0);
        QCOMPARE(status_bar(*e.m)->text(), QString("该文件没有配置项定义"));
        QCOMPARE(e.h.ui.calls.size(), 2);
    }

    // A file without settings of its own shows what it sets, one row per
    // value with its condition, for reading only: no command marks or edits
    // those rows, and none leaves a record. The file itself is marked as any.
    void a_file_that_only_sets_values_shows_them_read_only() {
        // The harness is used directly because Editor would write its own three files into the
        // tree.
        ManagerHarness h;
        write_packages_that_set_values(h.work.path());
        write_text(h.work / "sys/debug/syscfg.yml", "syscfg.defs.OS_DEBUG:\n    DEBUG_LEVEL:\n        value: 1\n");
        auto& m = h.start();
        m.scan_files();
        QTRY_VERIFY_WITH_TIMEOUT(m.running_job() != BackgroundJob::scan, 20000);
        // One pass selects the wanted row and deselects all others, then waits until the manager
        // shows that file.
        const auto show = [&](const std::string& rel_path) {
            for (int i = 0; i < file_tree(m)->topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = file_tree(m)->topLevelItem(i);
                row->setSelected(row_relative_path(row) == rel_path);
            }
            QTRY_COMPARE(m.app_state().current_yml.value_or(""), rel_path);
        };
        const auto texts_of = [&](int row) {
            QStringList texts;
            for (const auto& text : config_row_texts(m, row)) texts << text;
            return texts;
        };
        show("hw/bsp/dk/syscfg.yml");
        QCOMPARE(config_names(m), (QStringList{"UART_0_PIN_TX", "UART_0_PIN_RX", "SPI_0_PIN_SCK"}));
        // The value that the file sets stands in the override column; default and required mark
        // stay empty, as the file does not define the setting.
        QCOMPARE(texts_of(2), (QStringList{"SPI_0_PIN_SCK", "", "", "", "23", ""}));
        QCOMPARE(status_bar(m)->text(), QString("该文件只设置其他包配置项的值：3 项"));
        show("targets/dk_blinky/syscfg.yml");
        // The condition of a set value takes the place of the description.
        QCOMPARE(texts_of(0), (QStringList{"BLE_MAX_CONNECTIONS", "条件: BLE_ROLE_CENTRAL", "", "", "4", ""}));
        show("sys/debug/syscfg.yml");
        // Definitions inside a condition block get no rows, so the status text has to explain the
        // empty table.
        QCOMPARE(config_row_count(m), 0);
        QCOMPARE(status_bar(m)->text(), QString("该文件只在条件块 syscfg.defs.COND 中定义配置项，表格中没有它们的行"));
        show("apps/blinky/syscfg.yml");
        QCOMPARE(texts_of(1), (QStringList{"LOG_LEVEL", "", "", "", "0", ""}));

        const QString refused("该文件只设置其他包配置项的值，不能标记或修改");
        // The status bar is cleared first, so that the refusal left by the previous attempt cannot
        // pass for a new one.
        const auto expect_refused = [&](const std::function<void()>& attempt) {
            status_bar(m)->clear();
            attempt();
            QCOMPARE(status_bar(m)->text(), refused);
        };
        // These are the two columns that react to a double-click in a file with definitions.
        for (int column : {required_column, override_column})
            expect_refused([&] { double_click(config_tree(m), config_cell_centre(m, 1, column)); });
        choose_config_row(m, 1);
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_F2})
            expect_refused([&] { QTest::keyClick(config_tree(m), key); });
        select_config_rows(m, {0, 1});
        expect_refused([&] { mark_config_required_button(m)->click(); });
        expect_refused([&] { mark_config_optional_button(m)->click(); });
        // Back to a single row, because editing with two selected is answered by another notice
        // than the refusal.
        select_config_rows(m, {1});
        expect_refused([&] { edit_selected_button(m)->click(); });
        QVERIFY(!open_value_dialog(h.window.get()));
        QCOMPARE(texts_of(1), (QStringList{"LOG_LEVEL", "", "", "", "0", ""}));
        // After every refused attempt there is no record, not even an empty one, and no notice was
        // raised.
        QVERIFY(stored_configurations(m).empty());
        QVERIFY(h.ui.calls.isEmpty());

        mark_required_button(m)->click();
        // File marks are kept apart from the settings' records, so marking the file works although
        // its rows are read-only.
        QCOMPARE(stored_file_status(m)["apps/blinky/syscfg.yml"].get<std::string>(), std::string("必须"));
        // The filter reads set values as it reads overrides.
        config_filter(m)->setText("0");
        // LOG_LEVEL has no 0 in its name, so it can match only through the value 0 that the file
        // sets.
        QTRY_COMPARE(config_names(m), QStringList{"LOG_LEVEL"});
    }

    // A file far larger than real ones is read on a worker; its table keeps
    // the selection through the filter as far as the rows stay shown.
    void a_big_file_is_read_beside_the_window_and_filtered() {
        ManagerHarness h;
        write_text(h.work / "big/syscfg.yml", yml_with_settings(30000, "BIG"));
        auto& m = h.start();
        // The file is loaded by its path, without a scan or a row in the file list.
        m.load_yml_config("big/syscfg.yml");
        // These checks must come straight after the call, before events are processed: the job
        // runs, the busy dialog is up and no row has arrived.
        QCOMPARE(m.running_job(), BackgroundJob::file_load);
        QVERIFY(busy_dialog(m));
        QCOMPARE(config_row_count(m), 0);
        QTRY_COMPARE_WITH_TIMEOUT(config_row_count(m), 30000, 20000);
        QVERIFY(!busy_dialog(m));
        QCOMPARE(status_bar(m)->text(), QString("加载了 30000 个配置项"));
        // Rows count from 0 and names from 1, so row 2998 is BIG_2999.
        QCOMPARE(config_text(m, 2998, name_column), QString("BIG_2999"));

        select_config_rows(m, {4, 2998});
        // NoUpdate moves the current cell and leaves both selected rows selected.
        config_tree(m)->selectionModel()->setCurrentIndex(config_cell(m, 2998, name_column),
                                                          QItemSelectionModel::NoUpdate);
        // Lower case on purpose: the filter has to match without regard to case.
        config_filter(m)->setText("big_2999");
        QTRY_COMPARE(config_row_count(m), 11);  // BIG_2999 and BIG_29990 to BIG_29999
        QCOMPARE(config_text(m, 0, name_column), QString("BIG_2999"));
        // Of the two selected rows, BIG_5 is filtered out and BIG_2999 stays, now at row 0 and
        // still current.
        QCOMPARE(config_tree(m)->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(config_tree(m)->currentIndex().row(), 0);
        config_filter(m)->clear();
        // No waiting here: unlike typed text, an emptied filter must take effect at once.
        QCOMPARE(config_row_count(m), 30000);
        QCOMPARE(config_tree(m)->selectionModel()->selectedRows(), QModelIndexList{config_cell(m, 2998, 0)});
        m.mark_config_required();  // the hidden row's selection did not come back
        // One record means that the command marked BIG_2999 and not BIG_5 as well.
        QCOMPARE(stored_configurations(m)["big/syscfg.yml"].size(), std::size_t{1});
    }

    // The finder and the check go to a setting once its big file's rows are in.
    void going_to_a_setting_of_a_big_file_waits_for_its_rows() {
        ManagerHarness h;
        write_text(h.work / "big/syscfg.yml", yml_with_settings(30000, "BIG"));
        auto& m = h.start();
        m.scan_files();
        QTRY_VERIFY_WITH_TIMEOUT(m.running_job() != BackgroundJob::scan, 20000);
        // The jump reports success before the rows exist; the manager has to remember the setting
        // and go to it when the load ends.
        QVERIFY(m.jump_to_setting("big/syscfg.yml", "BIG_29999"));
        QTRY_COMPARE_WITH_TIMEOUT(config_row_count(m), 30000, 20000);
        QTRY_VERIFY(config_tree(m)->currentIndex().isValid());
        QCOMPARE(config_text(m, config_tree(m)->currentIndex().row(), name_column), QString("BIG_29999"));
    }

    // LABEL's record is a string where a mapping is expected. POOL_SIZE comes before it and is
    // already in the table when the load stops, hence one row.
    void a_hand_edited_record_that_is_no_mapping_ends_the_load() {
        Editor e("{\"configurations\": {\"a/syscfg.yml\": {\"LABEL\": \"yes\"}}}");
        e.show_file(0);
        QCOMPARE(e.h.ui.calls.size(), 1);
        QVERIFY(e.h.ui.calls[0].text.startsWith("加载配置文件失败: "));
        QCOMPARE(status_bar(*e.m)->text(), QString("加载失败"));
        QCOMPARE(config_row_count(*e.m), 1);  // the rows before it stay
    }

    void double_clicks_toggle_and_edit_only_their_columns() {
        Editor e;
        e.show_file(0);
        const int row = 0;
        for (int column : {name_column, description_column, default_column})
            double_click(config_tree(*e.m), config_cell_centre(*e.m, row, column));
        // A point 3 pixels above the lower edge lies under the last of the three rows, so it hits
        // no cell.
        double_click(config_tree(*e.m), QPoint(5, config_tree(*e.m)->viewport()->height() - 3));
        QVERIFY(stored_configurations(*e.m).empty());

        // A setting without a record counts as not required, so the first double-click stores
        // true. The second stores false and keeps the record.
        double_click(config_tree(*e.m), config_cell_centre(*e.m, row, required_column));
        QCOMPARE(e.text(row, required_column), QString("是"));
        QVERIFY(e.record("POOL_SIZE") == Json::parse("{\"required\": true}"));
        double_click(config_tree(*e.m), config_cell_centre(*e.m, row, required_column));
        QCOMPARE(e.text(row, required_column), QString("否"));
        QVERIFY(e.record("POOL_SIZE") == Json::parse("{\"required\": false}"));

        // A double-click on the override column makes the record first; cancelling keeps it empty.
        double_click(config_tree(*e.m), config_cell_centre(*e.m, 1, override_column));
        auto* dialog = open_value_dialog(e.h.window.get());
        QVERIFY(dialog);
        // An empty object differs from no record at all; opening by the edit button, as in the
        // next test, leaves none.
        QVERIFY(e.record("LABEL") == Json::object());
        dialog->findChild<QPushButton*>("value_cancel_button")->click();
        QTRY_VERIFY(!open_value_dialog(e.h.window.get()));
        QVERIFY(e.record("LABEL") == Json::object());
        QCOMPARE(e.text(1, override_column), QString(""));
    }

    void the_value_dialog_saves_exactly_what_was_typed() {
        Editor e;
        e.show_file(0);
        select_config_rows(*e.m, {0});
        edit_selected_button(*e.m)->click();
        auto* dialog = open_value_dialog(e.h.window.get());
        QVERIFY(dialog);
        QVERIFY(stored_configurations(*e.m).empty());  // no record before the dialog saves
        QCOMPARE(dialog->windowTitle(), QString("编辑配置: POOL_SIZE"));
        QCOMPARE(dialog->size(), QSize(600, 350));
        // Centred on the screen: half its size less half of 600 by 350. On a 1920 by 1080 screen
        // that is 660, 365.
        QCOMPARE(dialog->pos(), QPoint(dialog->screen()->size().width() / 2 - 300, dialog->screen()->size().height() / 2 - 175));
        // The main window takes no clicks or keys while the dialog is open, yet it still closes.
        QTest::mouseClick(toggle_button(*e.m), Qt::LeftButton);
        QTest::keyClick(config_tree(*e.m), Qt::Key_Space);
        QVERIFY(e.m->app_state().left_panel_visible && stored_configurations(*e.m).empty());
        QCOMPARE(dialog->findChild<QLabel*>("value_name_label")->text(), QString("配置名: POOL_SIZE"));
        QCOMPARE(dialog->findChild<QLabel*>("value_description_label")->text(), QString("描述: Number of buffers. "));
        QCOMPARE(dialog->findChild<QLabel*>("value_default_label")->text(), QString("默认值: 16"));
        auto* entry = dialog->findChild<QLineEdit*>("value_entry");
        QCOMPARE(entry->text(), QString(""));
        QTRY_VERIFY(entry->hasFocus() || QApplication::focusWidget() == entry);
        // The spaces at both ends must reach the record and the cell untrimmed.
        entry->setText("  0x20 ");
        QTest::keyClick(entry, Qt::Key_Return);
        QTRY_VERIFY(!open_value_dialog(e.h.window.get()));
        QVERIFY(e.record("POOL_SIZE") == Json::parse("{\"value\": \"  0x20 \"}"));
        QCOMPARE(e.text(0, override_column), QString("  0x20 "));

        // Saving an emptied entry stores the empty text; "required" comes after "value" here.
        e.m->mark_config_required();
        e.m->edit_selected_config();
        dialog = open_value_dialog(e.h.window.get());
        dialog->findChild<QLineEdit*>("value_entry")->clear();
        dialog->findChild<QPushButton*>("value_save_button")->click();
        QTRY_VERIFY(!open_value_dialog(e.h.window.get()));
        // An emptied entry keeps the "value" key with an empty text instead of dropping it.
        QCOMPARE(e.record("POOL_SIZE").dump(), std::string("{\"value\":\"\",\"required\":true}"));
        QCOMPARE(e.texts_of(0), (QStringList{"POOL_SIZE", "Number of buffers. ", "16", "是", "", ""}));
    }

    void a_long_description_scrolls_and_a_short_one_shows_whole() {
        Editor e;
        std::string long_description;
        // Sixty pieces of 15 or 16 characters make 950, far more than the dialog can show at once.
        for (int i = 0; i < 60; ++i) long_description += "word" + std::to_string(i) + " and more ";
        // Row 0 gets the long description and row 1 the short one; the loop below relies on this
        // order.
        write_text(e.h.work / "a/syscfg.yml", "syscfg.defs:\n    LONG:\n        description: '" + long_description +
                                                   "'\n        value: 1\n    SHORT:\n        description: 'x'\n        value: 2\n");
        e.show_file(0);
        // The table wraps the description; its tooltip holds the whole of it.
        QVERIFY(e.text(0, description_column).contains('\n'));
        QVERIFY(e.tooltip(0, description_column).contains(QString::fromStdString(long_description)));

        for (int row : {0, 1}) {
            choose_config_row(*e.m, row);
            e.m->edit_selected_config();
            auto* dialog = open_value_dialog(e.h.window.get());
            QVERIFY(dialog);
            QTRY_VERIFY(dialog->isVisible());
            auto* view = dialog->findChild<QScrollArea*>("value_description_view");
            auto* label = dialog->findChild<QLabel*>("value_description_label");
            QCOMPARE(dialog->size(), QSize(600, 350));
            if (row == 0) {
                // The view is lower than its label and the scroll bar has a range, so the rest of
                // the text can be reached.
                QVERIFY(view->height() < label->height());
                QVERIFY(view->verticalScrollBar()->maximum() > 0);
            } else {
                // For a short text the view takes just the label's height and leaves no gap above
                // the next field.
                QCOMPARE(view->height(), label->height());
                QCOMPARE(label->text(), QString("描述: x"));
            }
            // Every line whole, and every field still inside the dialog.
            QVERIFY(label->height() >= label->heightForWidth(label->width()));
            for (const char* name : {"value_default_label", "value_entry", "value_save_button", "value_cancel_button"}) {
                auto* field = dialog->findChild<QWidget*>(name);
                // Each field's rectangle is mapped into the dialog's coordinates first, as a field
                // may sit in a nested widget.
                QVERIFY2(dialog->rect().contains(QRect(field->mapTo(dialog, QPoint(0, 0)), field->size())), name);
            }
            dialog->findChild<QPushButton*>("value_cancel_button")->click();
            QTRY_VERIFY(!open_value_dialog(e.h.window.get()));
        }
    }

    void the_keyboard_toggles_and_edits_the_current_row() {
        Editor e;
        e.show_file(0);
        auto* tree = config_tree(*e.m);
        choose_config_row(*e.m, 1);
        // Space does what a double-click on the required column does, for the current row.
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(e.text(1, required_column), QString("是"));
        QVERIFY(e.record("LABEL") == Json::parse("{\"required\": true}"));
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(e.text(1, required_column), QString("否"));

        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F2}) {
            // The Enter key of the number pad arrives with KeypadModifier, so the shortcut has to
            // accept it with that modifier.
            QTest::keyClick(tree, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            auto* dialog = open_value_dialog(e.h.window.get());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QString("编辑配置: LABEL"));
            dialog->findChild<QPushButton*>("value_cancel_button")->click();
            // Each dialog must be gone before the next key, or the lookup could find the old one.
            QTRY_VERIFY(!open_value_dialog(e.h.window.get()));
        }

        // In header mode Space changes nothing, as a double click there does.
        e.load_header();
        choose_config_row(*e.m, 1);
        QTest::keyClick(tree, Qt::Key_Space);
        // Row 1 is LABEL from the header, where settings are shown as required; the mark stays
        // after Space.
        QCOMPARE(e.text(1, required_column), QString("是"));
    }

    void the_close_request_reaches_the_main_window_behind_the_value_dialog() {
        Editor e;
        e.show_file(0);
        choose_config_row(*e.m, 0);
        e.m->edit_selected_config();
        QVERIFY(open_value_dialog(e.h.window.get()));
        request_close(e.h.window.get());
        // Checked without waiting: the window has to be hidden by the time request_close returns,
        // with the value dialog still open.
        QVERIFY(!e.h.window->isVisible());
    }

    // The notices below follow the order of the calls: two with no file shown, two with a file but
    // no selected row, and one edit with all three rows selected.
    void marking_commands_answer_misuse_with_notices() {
        Editor e("{\"configurations\": {\"c/syscfg.yml\": {\"C_2\": {\"value\": \"kept\"}}}}");
        e.m->mark_config_required();
        e.m->edit_selected_config();
        e.show_file(2);
        e.m->mark_config_optional();
        e.m->edit_selected_config();
        config_tree(*e.m)->selectAll();
        e.m->edit_selected_config();
        QCOMPARE(e.h.ui.summary(), (QStringList{"information|提示|请先选择一个文件", "information|提示|请先选择一个文件或加载.h文件",
                                                "information|提示|请先选择要标记的配置项", "information|提示|请先选择一个配置项",
                                                "information|提示|一次只能编辑一个配置项，请只选择一项"}));
        mark_config_required_button(*e.m)->click();
        QCOMPARE(status_bar(*e.m)->text(), QString("已将 3 个配置项标记为配置"));
        mark_config_optional_button(*e.m)->click();
        QCOMPARE(status_bar(*e.m)->text(), QString("已将 3 个配置项标记为不配置"));
        // C_2 comes first because its record was there from the settings file, and it keeps its
        // value. C_1 and C_3 get their records when marked, in row order.
        QCOMPARE(stored_configurations(*e.m)["c/syscfg.yml"].dump(),
                 std::string("{\"C_2\":{\"value\":\"kept\",\"required\":false},\"C_1\":{\"required\":false},\"C_3\":{"
                             "\"required\":false}}"));
        for (int i = 0; i < 3; ++i) QCOMPARE(e.text(i, required_column), QString("否"));

        e.load_header();
        // Header mode turns the command down even though a file was shown before.
        e.m->mark_config_required();
        QCOMPARE(e.h.ui.calls.last().text, QString(".h文件模式下所有配置项默认都需要配置"));
    }

    void in_header_mode_the_dialog_changes_only_the_row() {
        Editor e;
        // A file is shown first and also defines LABEL, so a header edit that reached the stored
        // records would show up as a record of that file.
        e.show_file(0);
        e.load_header();
        const int row = 1;
        double_click(config_tree(*e.m), config_cell_centre(*e.m, row, required_column));
        // The double-click must not turn the mark off.
        QCOMPARE(e.text(row, required_column), QString("是"));
        double_click(config_tree(*e.m), config_cell_centre(*e.m, row, override_column));
        auto* dialog = open_value_dialog(e.h.window.get());
        QVERIFY(dialog);
        dialog->findChild<QLineEdit*>("value_entry")->setText("new");
        dialog->findChild<QPushButton*>("value_save_button")->click();
        QCOMPARE(e.text(row, override_column), QString("new"));
        // The new value lives in the table row alone; no record is made for it.
        QVERIFY(stored_configurations(*e.m).empty());
    }

    // The file is already selected, so the click changes no selection; the click itself has to
    // bring the file back.
    void a_click_on_the_selected_file_leaves_header_mode() {
        Editor e;
        e.show_file(1);
        e.load_header();
        e.m->toggle_left_panel();  // the file list is in the left panel, which header mode hides
        // Until the panel has its width, the click point at x = 10 could lie outside the viewport.
        QTRY_VERIFY(file_tree(*e.m)->viewport()->width() > 10);  // the split pane gives it its width
        const QPoint on_row(10, file_tree(*e.m)->visualItemRect(e.file_row(1)).center().y());
        QTest::mouseClick(file_tree(*e.m)->viewport(), Qt::LeftButton, {}, on_row);
        QTRY_VERIFY(!e.m->app_state().is_header_mode);
        QCOMPARE(e.m->app_state().current_yml.value_or(""), std::string("b/syscfg.yml"));
        // The table holds the file's own settings again; b/syscfg.yml has two.
        QCOMPARE(config_row_count(*e.m), 2);
    }

    // Header mode must end before the file is read, because the load that follows fails and would
    // otherwise leave the editor in it.
    void selecting_a_file_leaves_header_mode() {
        Editor e;
        e.load_header();
        write_text(e.h.work / "a/syscfg.yml", ": bad");
        e.show_file(0);  // even a file that then fails to load
        QVERIFY(!e.m->app_state().is_header_mode && !e.m->app_state().current_header_file);
        QVERIFY(e.m->app_state().left_panel_visible);
        // Both panes are back in the splitter, the left one included.
        QCOMPARE(main_container(*e.m)->count(), 2);
        QCOMPARE(status_bar(*e.m)->text(), QString("加载失败"));
    }
};

// Supplies main() with a QApplication and runs the private slots in the order of their
// declaration.
QTEST_MAIN(ConfigTableTests)
#include "config_table_tests.moc"
