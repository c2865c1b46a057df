// Header generation, header mode and saving an edited header on the real controller.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

#include "common/file_reading.h"
#include "common/text_file.h"
#include "gui/widgets/busy_dialog.h"
#include "gui/widgets/config_table_rows.h"
#include "gui/widgets/value_edit_dialog.h"
#include "header/header_text.h"
#include "manager_harness.h"
#include "yml_fixtures.h"

using namespace velmora;
using namespace velmora::testing;

namespace {

// Settings of the first file: an integer, a text and a boolean default.
const char* const first_yml =
    "syscfg.defs:\n"
    "    COUNT:\n"
    "        description: 'How many.'\n"
    "        value: 0x10\n"
    "    NAME:\n"
    "        description: 'Device name.'\n"
    "        value: 'dev'\n"
    "    ENABLED:\n"
    "        value: yes\n";

// COUNT stands in both fixture files, with 0x10 in the first and 7 here, so the first test can
// tell which file's setting reached the header. RATE is defined here alone.
const char* const second_yml =
    "syscfg.defs:\n"
    "    COUNT:\n"
    "        value: 7\n"
    "    RATE:\n"
    "        value: 1.5\n";

// Selects `row`, opens its value dialog and saves `text` in it, as a user
// does; false when no dialog opened.
bool save_in_value_dialog(ManagerHarness& h, int row, const QString& text) {
    // The selection has to come first because edit_selected_config takes its row from the table.
    // Any row selected earlier would be edited instead.
    select_config_rows(*h.manager, {row});
    h.manager->edit_selected_config();
    // The dialog is looked up after the call has returned, so this works because
    // edit_selected_config leaves it open instead of waiting for an answer.
    auto* dialog = h.window->findChild<ValueEditDialog*>();
    // A bool is returned because a QVERIFY in here would only leave this helper, and the test
    // would run on. Callers wrap the call in QVERIFY themselves.
    if (!dialog) return false;
    dialog->findChild<QLineEdit*>("value_entry")->setText(text);
    // The click can raise a question of its own, as for a value outside a setting's choices, so
    // callers queue that answer in h.ui beforehand. The true returned below means that a dialog
    // was there, not that the value was accepted.
    dialog->findChild<QPushButton*>("value_save_button")->click();
    return true;
}

// Reads a header back through the parser as NAME=value lines in the order the parser gives them.
// Parentheses and quotes are lost on the way: NAME written as " 5 " becomes "NAME= 5 ". Tests that
// care about the form must search the raw text.
QStringList header_lines(const std::string& text) {
    QStringList lines;
    for (const auto& setting : parse_header_content(text))
        lines << QString::fromStdString(setting.name + "=" + setting.value);
    return lines;
}

// Notes whether the table was drawn holding `rows` rows.
struct TablePainted : QObject {
    // A borrowed pointer: the table must outlive any use of it in eventFilter. The test that uses
    // this type creates it after the harness, so it is destroyed first, and Qt drops the filter
    // with it.
    QTableView* table;
    int rows;
    bool painted_full = false;
    // The filter goes on the viewport because a Qt item view paints its cells there. A filter on
    // the view itself would not see those paint events.
    TablePainted(QTableView* watched, int full) : table(watched), rows(full) {
        table->viewport()->installEventFilter(this);
    }
    // Returns false for every event, so the table still gets its paint event and draws as usual.
    // This object only watches.
    bool eventFilter(QObject*, QEvent* event) override {
        // The row count is taken at the moment of painting, so a paint of the empty or half-filled
        // table does not count. Once set, the flag stays set.
        if (event->type() == QEvent::Paint && table->model()->rowCount() == rows) painted_full = true;
        return false;
    }
};

}  // namespace

// QTest runs each private slot as a test of its own, and each builds its own harness and work
// folder, so their order does not matter. The usual pattern is to write files, start the manager,
// queue the user's answers in h.ui, run a command, then compare the recorded calls, the status bar
// and the written bytes. A chooser with no queued answer counts as cancelled.
class HeaderTests : public QObject {
    Q_OBJECT

private slots:
    // Follows the settings of three files through the classic form, then the firmware form, and
    // compares both with what the command-line tool writes from the same settings file.
    void generation_writes_the_marked_settings_of_required_files() {
        ManagerHarness h;
        write_text(h.work / "project/one/syscfg.yml", first_yml);
        write_text(h.work / "project/two/syscfg.yml", second_yml);
        write_text(h.work / "project/three/syscfg.yml", first_yml);
        // COUNT and NAME of file one have overriding values and ENABLED falls back to its default.
        // File two marks RATE but only gives COUNT a value, and file three marks NAME while the
        // file itself is optional. The last two cases must be left out and named in the question.
        h.work.write("velmora_manager_config.json", "{\"scan_directory\": \"" + (h.work / "project").string() +
                                                        "\", \"file_status\": {\"one/syscfg.yml\": \"必须\", "
                                                        "\"two/syscfg.yml\": \"必须\", \"three/syscfg.yml\": \"可选\"}, "
                                                        "\"configurations\": {"
                                                        "\"one/syscfg.yml\": {\"COUNT\": {\"required\": true, \"value\": \"abc\"},"
                                                        " \"NAME\": {\"required\": true, \"value\": \" 5 \"},"
                                                        " \"ENABLED\": {\"required\": true}},"
                                                        "\"two/syscfg.yml\": {\"RATE\": {\"required\": true},"
                                                        " \"COUNT\": {\"value\": \"9\"}},"
                                                        "\"three/syscfg.yml\": {\"NAME\": {\"required\": true}}}}");
        auto& m = h.start();
        const auto target = h.work / "out.h";
        // Answers are queued before the click because the command consumes them while it runs.
        h.ui.chooser_answers.push_back(QString::fromStdString(target.string()));
        h.ui.question_answers.push_back(true);  // what is left out is said first
        generate_header_button(m)->click();

        // The summary also fixes the order: the question about left-out choices, then the chooser,
        // then the success box.
        QCOMPARE(h.ui.summary(),
                 (QStringList{"continue question|确认|以下选择不会写入 syscfg.h:\n"
                              "COUNT (two/syscfg.yml): 填写了修改值 9，但“是否配置”为否\n"
                              "NAME (three/syscfg.yml): 标记为配置，但文件未标记为必须\n\n是否继续生成？",
                              "save||syscfg.h", "information|成功|文件已保存到: " + QString::fromStdString(target.string())}));
        // Index 1 is the save chooser, since the question before it took index 0.
        const auto& request = h.ui.calls[1].save_request;
        QCOMPARE(request.default_suffix, QString(".h"));
        QCOMPARE(request.directory, QDir::currentPath());
        QCOMPARE(request.filters.size(), 2);
        QCOMPARE(request.filters[0].name + request.filters[0].pattern, QString("头文件*.h"));
        QCOMPARE(request.filters[1].name + request.filters[1].pattern, QString("所有文件*"));
        // The classic form says how many settings the firmware would read otherwise (NAME, ENABLED).
        QCOMPARE(status_bar(m)->text(),
                 "syscfg.h 已生成: " + QString::fromStdString(target.string()) +
                     "（经典格式：其中 2 个配置项固件会按另一种含义读取，固件格式按固件的方式写入它们）");

        // The classic form follows the kind of the default, not of the value: abc is no number,
        // yet it stands in parentheses because COUNT defaults to 0x10. NAME has a text default, so
        // " 5 " is quoted with its spaces kept. ENABLED has no value of its own, and its default
        // yes comes out as True.
        const std::string written = *read_file_bytes(target);
        QVERIFY(written.find("#define MYNEWT_VAL_COUNT (abc)\n") != std::string::npos);
        QVERIFY(written.find("#define MYNEWT_VAL_NAME \" 5 \"\n") != std::string::npos);
        QVERIFY(written.find("#define MYNEWT_VAL_ENABLED (True)\n") != std::string::npos);
        QVERIFY(written.find("#define MYNEWT_VAL_RATE (1.5)\n") != std::string::npos);
        // The whole list is compared, so nothing extra may slip in. The settings come sorted by
        // name across files, with ENABLED before NAME although the yml has them the other way
        // round, and COUNT is file one's abc, not the 7 or 9 of file two.
        QCOMPARE(header_lines(written), (QStringList{"COUNT=abc", "ENABLED=True", "NAME= 5 ", "RATE=1.5"}));
        // The file ends on this character, with no line break after it.
        QCOMPARE(written.back(), '/');

        // The command-line tool regenerates the same bytes from the saved settings.
        m.save_config();
        // The tool runs in the work folder because it finds the settings file there, and the
        // relative output name lands there too.
        QProcess cli;
        cli.setWorkingDirectory(QString::fromStdString(h.work.path().string()));
        cli.start(VELMORA_SYSCFG_PROGRAM, {"generate", "-o", "from_cli.h"});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        // Compares every byte, so line endings and the header's fixed text must agree as well, not
        // just the settings.
        QCOMPARE(*read_file_bytes(h.work / "from_cli.h"), written);

        // The firmware form, chosen once for both header commands, is kept
        // in the settings file, and the tool takes it from there.
        auto* form = header_form_box(m);
        // The entry is found by its text, so the test does not depend on the order of the entries
        // in the box.
        form->setCurrentIndex(form->findText("固件格式"));
        const auto firmware_target = h.work / "firmware.h";
        h.ui.chooser_answers.push_back(QString::fromStdString(firmware_target.string()));
        // The same choices are still left out, and the question comes again with each generation,
        // so it needs a new answer.
        h.ui.question_answers.push_back(true);
        generate_header_button(m)->click();
        // The whole text is compared: the note about settings read differently belongs to the
        // classic form and must be absent here.
        QCOMPARE(status_bar(m)->text(), "syscfg.h 已生成: " + QString::fromStdString(firmware_target.string()));
        const std::string firmware = *read_file_bytes(firmware_target);
        // The same settings in the firmware form: NAME loses its quotes and becomes ( 5 ) with the
        // spaces inside, and ENABLED turns from True into (1). COUNT and RATE are the same in both
        // forms.
        for (const char* line : {"#define MYNEWT_VAL_COUNT (abc)\n", "#define MYNEWT_VAL_NAME ( 5 )\n",
                                 "#define MYNEWT_VAL_ENABLED (1)\n", "#define MYNEWT_VAL_RATE (1.5)\n"})
            QVERIFY2(firmware.find(line) != std::string::npos, line);
        m.save_config();
        // Checking the end of the file fixes the place and layout of these two keys too. A key
        // added after them would fail this line.
        QVERIFY(h.work.read("velmora_manager_config.json").ends_with("\"header_form\": \"firmware\",\n  \"effective_header\": false\n}"));
        // No form is given on the command line, so equal bytes below show that the tool read it
        // from the saved settings.
        cli.start(VELMORA_SYSCFG_PROGRAM, {"generate", "-o", "firmware_from_cli.h"});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(*read_file_bytes(h.work / "firmware_from_cli.h"), firmware);
    }

    void generation_warns_and_skips() {
        {
            // With no settings file at all, no file is marked, so the command stops at a warning
            // before any chooser. The inner scope ends this harness before the next one is built.
            ManagerHarness h;
            h.start().generate_header();
            QCOMPARE(h.ui.summary(), QStringList{"warning|警告|没有标记为必须的配置文件"});
        }
        ManagerHarness h;
        // A list where a map of settings is expected counts as a file that cannot be read, whereas
        // the empty map in the next file is read without complaint.
        write_text(h.work / "bad/syscfg.yml", "syscfg.defs: [A]\n");
        write_text(h.work / "empty/syscfg.yml", "syscfg.defs: {}\n");
        // An app that only sets values, with "syscfg.defs:" empty, is no failure.
        write_text(h.work / "app/syscfg.yml", "syscfg.defs:\nsyscfg.vals:\n    A: 1\n");
        // missing/syscfg.yml is marked but does not exist on disk. No message names it: the calls
        // below are just the one for bad and the one saying that nothing was found.
        h.work.write("velmora_manager_config.json",
                     "{\"file_status\": {\"missing/syscfg.yml\": \"必须\", \"bad/syscfg.yml\": \"必须\", "
                     "\"empty/syscfg.yml\": \"必须\", \"app/syscfg.yml\": \"必须\"}}");
        auto& m = h.start();
        // Kept for comparison at the end: a generation that writes no header must leave the status
        // bar as it was.
        const QString status_before = status_bar(m)->text();
        m.generate_header();
        QCOMPARE(h.ui.calls.size(), 2);
        QVERIFY(h.ui.calls[0].text.startsWith("读取文件 bad/syscfg.yml 失败: "));
        QCOMPARE(h.ui.calls[1].text, QString("没有找到任何配置项"));
        QCOMPARE(status_bar(m)->text(), status_before);
    }

    // A default with a line break would write a directive into the header:
    // the setting is left out, named once in a warning before the chooser.
    void generation_leaves_out_settings_that_would_write_lines_of_their_own() {
        ManagerHarness h;
        // The C++ literal holds a backslash and an n, which YAML turns into a real line break
        // inside double quotes. Written as it is, the value would put "#error injected" on a line
        // of its own.
        write_text(h.work / "a/syscfg.yml",
                   "syscfg.defs:\n  GOOD: {value: 1}\n  INJECTED: {value: \"a\\n#error injected\"}\n");
        h.work.write("velmora_manager_config.json",
                     "{\"file_status\": {\"a/syscfg.yml\": \"必须\"}, \"configurations\": {\"a/syscfg.yml\": "
                     "{\"GOOD\": {\"required\": true}, \"INJECTED\": {\"required\": true}}}}");
        auto& m = h.start();
        const auto target = h.work / "out.h";
        h.ui.chooser_answers.push_back(QString::fromStdString(target.string()));
        m.generate_header();
        QCOMPARE(h.ui.summary().first(),
                 QString("warning|警告|以下配置项未写入 syscfg.h:\nINJECTED: 值中含有换行"));
        // The expected text holds GOOD alone and is turned to the platform's line endings, because
        // the file is read back as raw bytes.
        QCOMPARE(*read_file_bytes(target), to_platform_line_endings(generate_header_content({{"GOOD", {"1", ValueKind::integer}}})));
    }

    // What generation leaves out is asked about once, before the chooser.
    void generation_asks_about_the_choices_it_leaves_out() {
        // Sets up both ways a choice can be left out: OTHER has a value but is not marked, and
        // B_SET is marked in a file that is only optional. NAME is the one setting that qualifies.
        ManagerHarness h;
        write_text(h.work / "a/syscfg.yml", "syscfg.defs:\n  NAME: {value: 1}\n  OTHER: {value: 2}\n");
        write_text(h.work / "b/syscfg.yml", "syscfg.defs:\n  B_SET: {value: 3}\n");
        h.work.write("velmora_manager_config.json",
                     "{\"file_status\": {\"a/syscfg.yml\": \"必须\", \"b/syscfg.yml\": \"可选\"}, \"configurations\": {"
                     "\"a/syscfg.yml\": {\"NAME\": {\"required\": true}, \"OTHER\": {\"value\": \"7\"}},"
                     "\"b/syscfg.yml\": {\"B_SET\": {\"required\": true}}}}");
        auto& m = h.start();
        m.generate_header();  // cancelled: no chooser
        QCOMPARE(h.ui.summary(),
                 QStringList{"continue question|确认|以下选择不会写入 syscfg.h:\n"
                             "OTHER (a/syscfg.yml): 填写了修改值 7，但“是否配置”为否\n"
                             "B_SET (b/syscfg.yml): 标记为配置，但文件未标记为必须\n\n是否继续生成？"});
        const auto target = h.work / "out.h";
        // With a yes queued, the same command goes on to the chooser, and the header holds NAME
        // alone. Agreeing to continue does not add the settings that were asked about.
        h.ui.question_answers.push_back(true);
        h.ui.chooser_answers.push_back(QString::fromStdString(target.string()));
        m.generate_header();
        QCOMPARE(*read_file_bytes(target), to_platform_line_endings(generate_header_content({{"NAME", {"1", ValueKind::integer}}})));
    }

    // Two ways for generation to end without a header: the user cancels the chooser, or the chosen
    // path cannot be written. In both the status bar keeps its text from loading.
    void cancelling_or_failing_to_write_changes_nothing() {
        ManagerHarness h;
        write_text(h.work / "a/syscfg.yml", first_yml);
        h.work.write("velmora_manager_config.json",
                     "{\"file_status\": {\"a/syscfg.yml\": \"必须\"}, \"configurations\": {\"a/syscfg.yml\": {\"NAME\": {\"required\": true}}}}");
        auto& m = h.start();
        m.generate_header();
        // The one call is the cancelled chooser. Nothing was asked before it, because the only
        // stored mark, NAME, is in a required file and so nothing is left out.
        QCOMPARE(h.ui.calls.size(), 1);
        QCOMPARE(status_bar(m)->text(), QString("配置已加载"));

        // The folder does not exist and is not created for the user, so writing fails.
        h.ui.chooser_answers.push_back(QString::fromStdString((h.work / "no/such/dir/x.h").string()));
        m.generate_header();
        // The calls so far are the cancelled chooser, the second chooser and the error box, which
        // makes the error index 2.
        QCOMPARE(h.ui.calls.size(), 3);
        QCOMPARE(h.ui.calls[2].title, QString("错误"));
        QVERIFY(h.ui.calls[2].text.startsWith("保存文件失败: "));
        QCOMPARE(status_bar(m)->text(), QString("配置已加载"));
    }

    void loading_a_header_fills_the_table_in_header_mode() {
        ManagerHarness h;
        std::string header_text = "/* test */\n";
        // Gives values 10 to 250 in steps of ten, distinct from the defaults in the yml, so a
        // mix-up of the value and default columns would show. UNKNOWN, added after the loop, has
        // no definition and makes the 26th row.
        for (int i = 1; i <= 25; ++i)
            header_text += "#define MYNEWT_VAL_SETTING_" + std::to_string(i) + " (" + std::to_string(i * 10) + ")\n";
        header_text += "#define MYNEWT_VAL_UNKNOWN \"x\"\n";
        h.work.write("in/syscfg.h", header_text);
        write_text(h.work / "pkg/syscfg.yml", yml_with_settings(25));
        auto& m = h.start();

        // The full table is drawn before the success box opens over it.
        TablePainted table_painted(config_tree(m), 26);
        bool drawn_before_the_box = false;
        // The hook runs while a box is open, so it catches the state of the table at that very
        // moment. Updates must be enabled too, or the table behind the box would be frozen. The
        // result is only stored here and checked at the end of the test.
        h.ui.while_open = [&](const UiCall& call) {
            if (call.title == "成功")
                drawn_before_the_box = table_painted.painted_full && config_tree(m)->updatesEnabled();
        };

        const QString chosen = QString::fromStdString((h.work / "in/syscfg.h").string());
        h.ui.chooser_answers.push_back(chosen);
        load_header_button(m)->click();
        QCOMPARE(h.ui.calls[0].kind, QString("open"));
        QCOMPARE(h.ui.calls[0].title, QString("选择 syscfg.h 文件"));
        QCOMPARE(h.ui.calls[0].filters.size(), 2);
        // From here to the status bar check, the state is what the click left behind, before the
        // test waits on the event loop again. Waiting earlier could let the load finish and close
        // the dialog.
        QVERIFY(busy_dialog(m));
        QCOMPARE(busy_dialog(m)->windowTitle(), QString("加载中"));
        QCOMPARE(busy_dialog(m)->findChild<QLabel*>("busy_heading")->text(), QString("🔄 正在加载 .h 文件"));
        QCOMPARE(busy_status(m)->text(), QString("正在解析文件..."));
        QCOMPARE(status_bar(m)->text(), QString("正在解析.h文件..."));

        // Loading finishes later through the event loop, which this wait keeps running. The second
        // call is the success box, after the chooser.
        QTRY_COMPARE_WITH_TIMEOUT(h.ui.calls.size(), 2, 20000);
        QCOMPARE(h.ui.summary()[1], QString("information|成功|已加载 26 个配置项\n可以直接修改值并保存到.h文件"));
        QVERIFY(!busy_dialog(m));
        // Header mode and an open yml exclude each other, so entering the one clears the other.
        QVERIFY(m.app_state().is_header_mode && !m.app_state().current_yml);
        QCOMPARE(QString::fromStdString(*m.app_state().current_header_file), chosen);
        QVERIFY(!m.app_state().left_panel_visible);
        QCOMPARE(current_file_label(m)->text(), QString("已加载 .h 文件: syscfg.h"));
        QCOMPARE(current_file_label(m)->property("textColor").toString(), QString("blue"));
        QCOMPARE(config_row_count(m), 26);
        const auto first = config_row_texts(m, 0);
        // The yml supplies the description and the default 1, the header supplies the value 10,
        // and the row shows as required because every setting of a header is.
        QCOMPARE((QStringList{first.begin(), first.end()}), (QStringList{"SETTING_1", "Setting 1.", "1", "是", "10", ""}));
        const auto unknown = config_row_texts(m, 25);
        // A setting without a definition still gets its row, with a placeholder description and an
        // empty default.
        QCOMPARE((QStringList{unknown.begin(), unknown.end()}), (QStringList{"UNKNOWN", "未找到描述", "", "是", "x", ""}));
        QCOMPARE(status_bar(m)->text(), QString("已加载 26 个配置项"));
        QVERIFY(drawn_before_the_box);
        QCOMPARE(config_cell(m, 25, name_column).data(Qt::ToolTipRole).toString(),
                 QString("<p><b>UNKNOWN</b></p><p>未找到描述</p>"));

        // The marking commands refuse, the required column does not react.
        select_config_rows(m, {0});
        m.mark_config_optional();
        QCOMPARE(h.ui.calls.last().text, QString(".h文件模式下所有配置项默认都需要配置"));
    }

    void a_header_without_settings_or_not_utf8_is_reported() {
        ManagerHarness h;
        // X is an ordinary macro without the MYNEWT_VAL_ prefix, so the file is readable but has
        // no settings.
        h.work.write("plain.h", "#ifndef X\n#define X 1\n#endif\n");
        // In UTF-8 the byte E9 opens a three-byte character, but a quote follows it, so the text
        // cannot be decoded.
        h.work.write("latin1.h", "#define MYNEWT_VAL_A \"\xE9\"\n");
        auto& m = h.start();
        h.ui.chooser_answers.push_back(QString::fromStdString((h.work / "plain.h").string()));
        m.load_header_file();
        QTRY_COMPARE_WITH_TIMEOUT(h.ui.calls.size(), 2, 20000);
        QCOMPARE(h.ui.summary()[1], QString("warning|警告|未找到有效的配置项"));
        QVERIFY(!busy_dialog(m));
        // An empty result leaves the parsing text in the status bar, unlike the failed load below,
        // which replaces it.
        QCOMPARE(status_bar(m)->text(), QString("正在解析.h文件..."));
        QVERIFY(!m.app_state().is_header_mode);

        h.ui.chooser_answers.push_back(QString::fromStdString((h.work / "latin1.h").string()));
        m.load_header_file();
        // The count goes from 2 to 4: the second chooser and the error box.
        QTRY_COMPARE_WITH_TIMEOUT(h.ui.calls.size(), 4, 20000);
        QCOMPARE(h.ui.calls[3].title, QString("错误"));
        QVERIFY2(h.ui.calls[3].text.startsWith("加载文件失败: "), qPrintable(h.ui.calls[3].text));
        QCOMPARE(status_bar(m)->text(), QString("加载失败"));
        QVERIFY(!m.app_state().is_header_mode);

        // Cancelling the chooser does nothing.
        m.load_header_file();
        // One more call, the chooser itself, and no message after it.
        QCOMPARE(h.ui.calls.size(), 5);
        QVERIFY(!busy_dialog(m));
    }

    // The scan and header loading share the one busy dialog: while either
    // runs, both commands give the running job's notice and change nothing.
    void one_busy_job_at_a_time() {
        ManagerHarness h;
        h.work.write("in.h", "#define MYNEWT_VAL_A (1)\n");
        auto& m = h.start();
        h.ui.chooser_answers.push_back(QString::fromStdString((h.work / "in.h").string()));
        m.load_header_file();
        BusyDialog* loading = busy_dialog(m);
        // Checked right after the call, while the job is certain to be unfinished: its end arrives
        // through the event loop, which has not run since.
        QVERIFY(loading && m.running_job() == BackgroundJob::header_load);
        m.load_header_file();
        m.scan_files();
        const QString load_notice = "information|提示|正在加载 .h 文件，请稍候...";
        // The first entry, skipped here, is the chooser of the first load. Two notices and nothing
        // else means that the refused load did not even open a chooser.
        QCOMPARE(h.ui.summary().mid(1), (QStringList{load_notice, load_notice}));
        QCOMPARE(busy_dialog(m), loading);
        QVERIFY(m.running_job() != BackgroundJob::scan);
        // Waits for both the mode and the closed dialog, since the second half needs a manager
        // with no job running.
        QTRY_VERIFY_WITH_TIMEOUT(m.app_state().is_header_mode && !busy_dialog(m), 20000);
        QVERIFY(m.running_job() != BackgroundJob::header_load);

        // Cleared so that the summary below holds only what the second half causes. Starting the
        // scan adds no call, so the single notice comes from the refused load.
        h.ui.calls.clear();
        m.scan_files();
        m.load_header_file();
        QCOMPARE(h.ui.summary(), QStringList{"information|提示|正在扫描中，请稍候..."});
        // Lets the scan end before the harness is destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(m.running_job() != BackgroundJob::scan, 20000);
    }

    void an_edited_header_is_saved_as_a_new_one() {
        ManagerHarness h;
        write_text(h.work / "pkg/syscfg.yml", "syscfg.defs:\n    NUM:\n        value: 5\n    TEXT:\n        value: BLE\n"
                                               "    FLAG:\n        value: true\n");
        // The forms are set against the defaults on purpose: TEXT defaults to a word but stands in
        // parentheses, while NUM defaults to a number but stands in quotes. OTHER has no
        // definition at all.
        h.work.write("in.h", "#define MYNEWT_VAL_TEXT (1)\n#define MYNEWT_VAL_NUM \"7\"\n#define MYNEWT_VAL_FLAG (1)\n"
                             "#define MYNEWT_VAL_OTHER \"\"\n");
        auto& m = h.start();
        // Without a loaded header the command gives a notice and opens no chooser.
        m.save_header_file();
        QCOMPARE(h.ui.summary(), QStringList{"information|提示|请先加载.h文件"});

        h.ui.calls.clear();
        const QString loaded = QString::fromStdString((h.work / "in.h").string());
        h.ui.chooser_answers.push_back(loaded);
        m.load_header_file();
        QTRY_COMPARE_WITH_TIMEOUT(h.ui.calls.size(), 2, 20000);

        // Edit NUM through the dialog: only the row changes.
        QVERIFY(save_in_value_dialog(h, 1, "abc"));
        // The edit must not reach the settings file's data, or a later 保存配置 would store a header's
        // value there.
        QVERIFY(stored_configurations(m).empty());

        const auto target = h.work / "saved.h";
        h.ui.chooser_answers.push_back(QString::fromStdString(target.string()));
        save_header_button(m)->click();
        QCOMPARE(h.ui.calls.last().text, "文件已另存为: " + QString::fromStdString(target.string()));
        QCOMPARE(status_bar(m)->text(), "syscfg.h 已另存为: " + QString::fromStdString(target.string()));
        // Saving elsewhere does not switch files: the loaded header remains the current one.
        QCOMPARE(QString::fromStdString(*m.app_state().current_header_file), loaded);
        const std::string written = *read_file_bytes(target);
        // NUM came in quotes, which do not bind the way parentheses do, so its integer default
        // decides and abc goes out in parentheses.
        QVERIFY(written.find("#define MYNEWT_VAL_NUM (abc)\n") != std::string::npos);
        // Values the header gave in parentheses keep them whatever their defaults' kinds.
        QVERIFY(written.find("#define MYNEWT_VAL_TEXT (1)\n") != std::string::npos);
        QVERIFY(written.find("#define MYNEWT_VAL_FLAG (1)\n") != std::string::npos);
        // With no definition the quotes stay, even around an empty value.
        QVERIFY(written.find("#define MYNEWT_VAL_OTHER \"\"\n") != std::string::npos);
    }

    // An edit of a loaded header is unsaved work: the title says so, and
    // closing the window or clicking a file asks first; 保存 there saves the
    // header, in the loaded header's folder.
    void edits_of_a_loaded_header_are_kept_until_the_user_decides() {
        ManagerHarness h;
        write_text(h.work / "pkg/syscfg.yml", "syscfg.defs:\n    NUM:\n        value: 5\n");
        h.work.write("headers/in.h", "#define MYNEWT_VAL_NUM (7)\n");
        auto& m = h.start();
        // The scan fills the file tree, which the click further down needs. It has to finish first
        // because loading is refused while it runs.
        m.scan_files();
        QTRY_VERIFY_WITH_TIMEOUT(m.running_job() != BackgroundJob::scan, 20000);
        h.ui.chooser_answers.push_back(QString::fromStdString((h.work / "headers/in.h").string()));
        m.load_header_file();
        QTRY_VERIFY_WITH_TIMEOUT(m.app_state().is_header_mode, 20000);
        const auto unsaved = [&] { return m.main_window()->windowTitle().endsWith(" *"); };
        QVERIFY(!unsaved());

        QVERIFY(save_in_value_dialog(h, 0, "9"));
        QVERIFY(unsaved());
        QVERIFY(stored_configurations(m).empty());  // a header's edit is no mark of the settings file

        h.ui.calls.clear();
        h.ui.save_answers = {SaveChoice::cancel};
        // False tells the window to stay open. The edit is still in its row, as the check of the
        // override column shows.
        QVERIFY(!m.confirm_close());
        QCOMPARE(h.ui.summary(),
                 QStringList{"save question|确认|加载的 .h 文件有未保存的修改。是否先保存到 syscfg.h？"});
        QCOMPARE(config_text(m, 0, override_column), QString("9"));

        // A click on a file asks too; 取消 keeps header mode and the edit.
        m.toggle_left_panel();
        h.ui.save_answers = {SaveChoice::cancel};
        file_tree(m)->topLevelItem(0)->setSelected(true);
        // The question follows the selection through the event loop, so it is waited for. It is
        // the second call since the list was cleared.
        QTRY_COMPARE(h.ui.calls.size(), 2);
        QVERIFY(m.app_state().is_header_mode && unsaved());

        const auto target = h.work / "headers/out.h";
        h.ui.save_answers = {SaveChoice::save};
        h.ui.chooser_answers.push_back(QString::fromStdString(target.string()));
        // Here the answer is to save, and true comes back once the header has been written to the
        // chosen path.
        QVERIFY(m.confirm_close());
        // Index 3 follows three questions: the cancelled close, the click on the file, and this
        // close. The chooser opens in the folder of in.h, not in the working directory.
        QCOMPARE(h.ui.calls[3].save_request.directory, QString::fromStdString((h.work / "headers").string()));
        QVERIFY(read_file_bytes(target)->find("#define MYNEWT_VAL_NUM (9)\n") != std::string::npos);
        QVERIFY(!unsaved());
    }

    // Started outside the project, the definitions are looked up below the
    // scan directory on screen too, and a setting's choices are shown and
    // checked as in a syscfg.yml's table. The header's choice macros are no
    // rows; the firmware form writes them again from the value, and gives
    // CLOCK, which has none, those of its definition in the build (the file
    // marked 必须), not those of the other package the lookup meets first.
    void header_mode_finds_definitions_below_the_scan_directory() {
        ManagerHarness h;
        // CLOCK is defined twice with different choices, x,y here and q,r in the file outside the
        // scan directory, so the macros written at the end show which definition was used.
        write_text(h.work / "project/mcu/syscfg.yml",
                   "syscfg.defs:\n    MCU:\n        description: 'The chip.'\n        value: a1\n"
                   "        choices: a1,b2\n    CLOCK:\n        value: x\n        choices: x,y\n");
        write_text(h.work / "syscfg.yml", "syscfg.defs:\n    CLOCK:\n        value: q\n        choices: q,r\n");
        h.work.write("velmora_manager_config.json", "{\"scan_directory\": \"" + (h.work / "project").string() +
                                                        "\", \"header_form\": \"firmware\", "
                                                        "\"file_status\": {\"mcu/syscfg.yml\": \"必须\"}}");
        h.work.write("in.h", "#define MYNEWT_VAL_MCU (a1)\n#define MYNEWT_VAL_MCU__a1 (1)\n#define MYNEWT_VAL_MCU__b2 (0)\n"
                             "#define MYNEWT_VAL_CLOCK (x)\n");
        auto& m = h.start();
        h.ui.chooser_answers.push_back(QString::fromStdString((h.work / "in.h").string()));
        m.load_header_file();
        QTRY_VERIFY_WITH_TIMEOUT(m.app_state().is_header_mode, 20000);
        // The header has four defines, but the two with a double underscore are choices of MCU and
        // must not become rows.
        QCOMPARE(config_row_count(m), 2);
        // Rows keep the header's order, so MCU comes first. Sorted by name, CLOCK would.
        const int mcu = 0;
        QCOMPARE(config_text(m, mcu, description_column), QString("The chip."));
        QCOMPARE(config_text(m, mcu, default_column), QString("a1"));

        h.ui.calls.clear();
        // The yes lets c3 through. It has to be queued before the dialog is saved.
        h.ui.question_answers = {true};
        QVERIFY(save_in_value_dialog(h, mcu, "c3"));
        QCOMPARE(h.ui.calls.size(), 1);  // c3 is no choice: asked first
        QVERIFY(h.ui.calls[0].text.contains("允许: a1, b2"));
        QVERIFY(save_in_value_dialog(h, mcu, "b2"));

        const auto saved = h.work / "saved.h";
        h.ui.chooser_answers.push_back(QString::fromStdString(saved.string()));
        m.save_header_file();
        const std::string written = *read_file_bytes(saved);
        // The choice macros are worked out again from the edited value: b2 gives b2 a 1 and a1 a
        // 0, the reverse of the loaded header. CLOCK had none and gets them from x,y, with 1 for
        // its value x.
        for (const char* line :
             {"#define MYNEWT_VAL_MCU (b2)\n", "#define MYNEWT_VAL_MCU__a1 (0)\n", "#define MYNEWT_VAL_MCU__b2 (1)\n",
              "#define MYNEWT_VAL_CLOCK__x (1)\n", "#define MYNEWT_VAL_CLOCK__y (0)\n"})
            QVERIFY2(written.find(line) != std::string::npos, line);
        QVERIFY(written.find("CLOCK__q") == std::string::npos);
    }

    // Started outside the project: no definition is found, so the header's
    // own forms are all there is, and saving must not turn (1) into "1".
    void without_definitions_a_saved_header_keeps_its_forms() {
        ManagerHarness h;
        // Covers parentheses, quotes and a bare value, which is the one form that is not kept: 5
        // is written back as (5).
        h.work.write("in.h", "#define MYNEWT_VAL_ENABLED (1)\n#define MYNEWT_VAL_NAME \"x\"\n"
                             "#define MYNEWT_VAL_COUNT 5\n#define MYNEWT_VAL_LEVEL (2)\n");
        auto& m = h.start();
        h.ui.chooser_answers.push_back(QString::fromStdString((h.work / "in.h").string()));
        m.load_header_file();
        QTRY_VERIFY_WITH_TIMEOUT(m.app_state().is_header_mode, 20000);

        // An edited value keeps its row's form too.
        const int level = 3;
        // Guards the fixed row number, so that a change in row order fails here and not as a
        // puzzling wrong value later.
        QCOMPARE(config_text(m, level, name_column), QString("LEVEL"));
        QVERIFY(save_in_value_dialog(h, level, "3"));

        const auto saved = h.work / "saved.h";
        h.ui.chooser_answers.push_back(QString::fromStdString(saved.string()));
        m.save_header_file();
        const std::string written = *read_file_bytes(saved);
        QVERIFY(written.find("#define MYNEWT_VAL_ENABLED (1)\n") != std::string::npos);
        QVERIFY(written.find("#define MYNEWT_VAL_NAME \"x\"\n") != std::string::npos);
        QVERIFY(written.find("#define MYNEWT_VAL_COUNT (5)\n") != std::string::npos);  // bare: judged as a literal
        QVERIFY(written.find("#define MYNEWT_VAL_LEVEL (3)\n") != std::string::npos);

        // velmora-syscfg resave writes what the program writes unedited.
        h.work.write("edited.h", "#define MYNEWT_VAL_ENABLED (1)\n#define MYNEWT_VAL_NAME \"x\"\n"
                                 "#define MYNEWT_VAL_COUNT 5\n#define MYNEWT_VAL_LEVEL (3)\n");
        // edited.h is in.h with LEVEL already at 3, the same change the dialog made above, so both
        // routes start from equal values.
        QProcess cli;
        cli.setWorkingDirectory(QString::fromStdString(h.work.path().string()));
        // No output file is named, and the tool writes the header to standard output, where the
        // test picks it up.
        cli.start(VELMORA_SYSCFG_PROGRAM, {"resave", "edited.h"});
        QVERIFY(cli.waitForFinished(30000));
        QCOMPARE(cli.exitCode(), 0);
        QCOMPARE(cli.readAllStandardOutput().toStdString(), written);
    }

    // Takes a header through generating, loading and saving again to show that no value is lost or
    // altered on the way.
    void a_generated_header_survives_loading_and_saving() {
        ManagerHarness h;
        write_text(h.work / "a/syscfg.yml", first_yml);
        h.work.write("velmora_manager_config.json",
                     "{\"file_status\": {\"a/syscfg.yml\": \"必须\"}, \"configurations\": {\"a/syscfg.yml\": {"
                     "\"COUNT\": {\"required\": true}, \"NAME\": {\"required\": true, \"value\": \"x y\"}, "
                     "\"ENABLED\": {\"required\": true}}}}");
        auto& m = h.start();
        const auto generated = h.work / "generated.h";
        h.ui.chooser_answers.push_back(QString::fromStdString(generated.string()));
        m.generate_header();
        h.ui.chooser_answers.push_back(QString::fromStdString(generated.string()));
        m.load_header_file();
        QTRY_VERIFY_WITH_TIMEOUT(m.app_state().is_header_mode, 20000);
        const auto saved = h.work / "saved.h";
        h.ui.chooser_answers.push_back(QString::fromStdString(saved.string()));
        m.save_header_file();
        // Compares names and values only, so a change from quotes to parentheses would pass here.
        QCOMPARE(header_lines(*read_file_bytes(saved)), header_lines(*read_file_bytes(generated)));
        // Fixes the values as well, since two headers that were equally wrong would pass the
        // comparison above. COUNT's default 0x10 reads as 16, and yes as True.
        QCOMPARE(header_lines(*read_file_bytes(saved)), (QStringList{"COUNT=16", "ENABLED=True", "NAME=x y"}));
    }

    // The header choosers start where the last header of this run was written
    // (by either command) or loaded; before any, where they always did.
    void the_header_choosers_start_where_the_last_header_went() {
        ManagerHarness h;
        write_text(h.work / "a/syscfg.yml", first_yml);
        write_text(h.work / "in/loaded.h", "#define MYNEWT_VAL_COUNT (3)\n");
        // Saving does not create folders, so both targets must exist beforehand.
        for (const char* folder : {"generated", "saved"}) std::filesystem::create_directories(h.work / folder);
        h.work.write("velmora_manager_config.json",
                     "{\"file_status\": {\"a/syscfg.yml\": \"必须\"}, "
                     "\"configurations\": {\"a/syscfg.yml\": {\"COUNT\": {\"required\": true}}}}");
        auto& m = h.start();
        const auto in_work = [&](const std::string& rel_path) {
            return QString::fromStdString((h.work / rel_path).string());
        };
        // Lists where each chooser started, in order. An open chooser is recorded with its folder
        // in text, a save chooser with its folder in save_request, so the two kinds are read
        // differently.
        const auto chooser_starts = [&] {
            QStringList starts;
            for (const auto& call : h.ui.calls) {
                if (call.kind == "open") starts << "open " + call.text;
                if (call.kind == "save") starts << "save " + call.save_request.directory;
            }
            return starts;
        };
        m.load_header_file();  // cancelled
        // A path that is really written moves the start of the next open chooser to its folder.
        // The cancelled load above moved nothing.
        h.ui.chooser_answers.push_back(in_work("generated/syscfg.h"));
        m.generate_header();
        m.load_header_file();  // cancelled
        h.ui.chooser_answers.push_back(in_work("in/loaded.h"));
        m.load_header_file();
        QTRY_VERIFY_WITH_TIMEOUT(m.app_state().is_header_mode, 20000);
        h.ui.chooser_answers.push_back(in_work("saved/syscfg.h"));
        m.save_header_file();
        m.load_header_file();  // cancelled
        // An explicit nullopt cancels just like an empty queue.
        h.ui.chooser_answers.push_back(std::nullopt);
        m.generate_header();  // cancelled

        // The open chooser starts empty, then follows to generated and finally to saved. Saving an
        // edited header starts in the folder it was loaded from. Generation starts in the current
        // directory both times, even after headers have gone elsewhere.
        QCOMPARE(chooser_starts(), (QStringList{"open ", "save " + QDir::currentPath(), "open " + in_work("generated"),
                                                "open " + in_work("generated"), "save " + in_work("in"),
                                                "open " + in_work("saved"), "save " + QDir::currentPath()}));
        QVERIFY(std::filesystem::exists(h.work / "saved/syscfg.h"));
    }

    // The header form is a choice like the marks: unsaved until 保存配置,
    // asked about on closing, and chosen again after a restart.
    void the_header_form_is_kept_like_the_other_choices() {
        ManagerHarness h;
        h.start();
        // Reads the title through h.window on each call, so it still works after the restart below
        // has replaced the window.
        const auto unsaved = [&] { return h.window->windowTitle().endsWith(" *"); };
        auto* form = header_form_box(*h.manager);
        QCOMPARE(form->currentText(), QString("经典格式"));
        form->setCurrentIndex(form->findText("固件格式"));
        QVERIFY(unsaved());
        h.ui.save_answers = {SaveChoice::cancel};
        QVERIFY(!h.manager->confirm_close());
        QCOMPARE(h.ui.calls.last().kind, QString("save question"));
        form->setCurrentIndex(form->findText("经典格式"));  // back as saved: nothing to lose
        QVERIFY(!unsaved() && h.manager->confirm_close());
        // The check box is tracked in the same way: one click makes the title show unsaved work,
        // and the second click returns to the saved state.
        auto* whole_build = find_widget<QCheckBox>(*h.manager, "whole_build_box");
        whole_build->click();
        QVERIFY(unsaved());
        whole_build->click();

        form->setCurrentIndex(form->findText("固件格式"));
        save_config_button(*h.manager)->click();
        QVERIFY(!unsaved());
        QVERIFY(h.work.read("velmora_manager_config.json").find("\"header_form\": \"firmware\"") != std::string::npos);

        // Plays a restart: manager and window are destroyed and start() builds them again on the
        // same work folder, so the settings file is all that carries over. Widget pointers such as
        // form are dead from here on, which is why the box is looked up again below.
        h.manager.reset();
        h.window.reset();
        h.start();
        QCOMPARE(header_form_box(*h.manager)->currentText(), QString("固件格式"));
        // The box and the state behind it are checked separately, because a box showing the right
        // text could still leave generation using the other form.
        QVERIFY(h.manager->app_state().header_form == HeaderForm::firmware);
        QVERIFY(!unsaved() && h.manager->confirm_close());
    }
};

// Supplies main, with an application object for the widgets, and runs the slots. The moc file has
// to be included after it because a class with Q_OBJECT in a .cpp has no header for moc's code to
// include.
QTEST_MAIN(HeaderTests)
#include "header_tests.moc"
